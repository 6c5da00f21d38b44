import QtQuick 2.0
import QtQml 2.2
import TNControls 1.0

// The upgrade succeeded: the printer reboots once the countdown ends, or at once on request.
Item {
    id: screen

    property string newVersion
    property bool runTimer: false
    property int countdown: 15

    signal rebootNow()

    anchors.centerIn: parent
    width: parent.width
    height: parent.height

    TNPopupBodyText {
        id: body
        text: qsTr("Upgrade to Version %1 is successful!").arg(screen.newVersion)
    }

    TNProgressBar {
        id: bar
        x: body.x
        anchors.top: body.bottom
        anchors.topMargin: TNSize.sizedHeight(6, 12)
        width: body.width
        value: 100
    }

    TNPopupBodyText {
        anchors.top: bar.bottom
        anchors.topMargin: TNSize.sizedHeight(6, 12)
        text: qsTr("Printer will reboot in %1 seconds...").arg(screen.countdown)
    }

    TNButton {
        textToDisplay: qsTr("Reboot Now")
        fixedHeight: false
        minimumWidth: TNSize.sizedWidth(98, 172)
        focus: screen.visible
        onClicked: screen.rebootNow()
    }

    Timer {
        interval: 1000
        repeat: true
        running: screen.runTimer && screen.countdown !== 0
        onTriggered: {
            screen.countdown -= 1
            if (screen.countdown === 0)
                screen.rebootNow()
        }
    }
}
