import QtQuick 2.5

// A push button, pressed by a click, or by Enter or Return while it has the focus.
//
// The button is as wide as its text needs, at least minimumWidth and at most maximumWidth (its
// parent's width less the margins). A text too long for that breaks into lines, inside a word
// when a word alone is too long, and the button grows in height unless fixedHeight holds it, when
// the text is set smaller instead: the text always shows whole.
Item {
    id: button

    property string textToDisplay
    // Places the button at the bottom right of its parent, where a screen's only answer goes;
    // off for buttons that a row lays out.
    property bool applyAnchors: true
    // Off: the button grows in height when its text needs more than one line in its width.
    property bool fixedHeight: true

    readonly property int standardHeight: TNSize.sizedHeight(28, 48)
    readonly property int padding: TNSize.sizedHeight(4, 8)
    readonly property int edgeMargin: TNSize.sizedHeight(12, 24)
    property real minimumWidth: TNSize.sizedWidth(70, 120)
    property real maximumWidth: parent ? parent.width - 2 * edgeMargin : minimumWidth
    // The width the text needs on one line, padding included.
    readonly property real naturalWidth: Math.ceil(measure.advanceWidth) + 4 * padding

    signal clicked()

    width: Math.max(minimumWidth, Math.min(naturalWidth, maximumWidth))
    height: fixedHeight ? standardHeight : Math.max(standardHeight, label.contentHeight + 2 * padding)

    anchors.right: applyAnchors ? parent.right : undefined
    anchors.bottom: applyAnchors ? parent.bottom : undefined
    anchors.rightMargin: applyAnchors ? edgeMargin : 0
    anchors.bottomMargin: applyAnchors ? edgeMargin : 0

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    TextMetrics {
        id: measure
        font: label.font
        text: button.textToDisplay
    }

    Rectangle {
        anchors.fill: parent
        radius: TNSize.sizedHeight(4, 6)
        color: !button.enabled ? TNStyle.buttonDisabled
                               : (touch.pressed ? TNStyle.buttonPressed : TNStyle.button)
        border.width: button.activeFocus ? TNSize.sizedHeight(2, 3) : 0
        border.color: TNStyle.focusFrame
    }

    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width - 2 * button.padding
        height: button.fixedHeight ? parent.height - 2 * button.padding : implicitHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        fontSizeMode: button.fixedHeight ? Text.Fit : Text.FixedSize
        minimumPointSize: 5
        text: button.textToDisplay
        color: TNStyle.buttonText
        font.pointSize: TNSize.sizedHeight(9, 14)
        font.bold: true
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
