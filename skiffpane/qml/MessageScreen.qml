import QtQuick 2.0
import QtQml 2.2
import TNControls 1.0

// A screen that says one thing and offers one answer, at the bottom right.
Item {
    id: screen

    property alias message: body.text
    property alias messageY: body.y
    property alias answerText: answer.textToDisplay
    property alias answerWidth: answer.minimumWidth
    property alias answerFixedHeight: answer.fixedHeight
    property alias answerEnabled: answer.enabled

    signal answered()

    anchors.centerIn: parent
    width: parent.width
    height: parent.height

    TNPopupBodyText {
        id: body
    }

    TNButton {
        id: answer
        focus: screen.visible
        onClicked: screen.answered()
    }
}
