import QtQuick 2.0
import TNControls 1.0

// A popup framed in the middle of its parent: a header bar with an icon, a title and a close
// button, above the content area that holds the popup's screens.
Item {
    id: popup

    property string header
    property string iconType
    property bool enableClose: false
    // What the popup holds goes into its content area.
    default property alias content: contentArea.data

    signal closeBtnClicked()

    readonly property int headerHeight: TNSize.sizedHeight(32, 52)
    readonly property int headerMargin: TNSize.sizedWidth(8, 14)

    width: TNSize.sizedWidth(400, 640)
    height: TNSize.sizedHeight(232, 384)
    anchors.centerIn: parent

    Rectangle {
        anchors.fill: parent
        radius: TNSize.sizedHeight(4, 8)
        color: TNStyle.popupBackground
        border.width: 1
        border.color: TNStyle.popupBorder
    }

    Rectangle {
        id: headerBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: popup.headerHeight
        radius: TNSize.sizedHeight(4, 8)
        color: TNStyle.popupHeader

        // Squares the bar's lower corners, where it meets the content.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }

        PopupIcon {
            id: headerIcon
            anchors.left: parent.left
            anchors.leftMargin: popup.headerMargin
            anchors.verticalCenter: parent.verticalCenter
            height: Math.round(parent.height * 0.62)
            iconType: popup.iconType
        }

        Text {
            anchors.left: headerIcon.visible ? headerIcon.right : parent.left
            anchors.leftMargin: popup.headerMargin
            anchors.right: closeButton.left
            anchors.rightMargin: popup.headerMargin
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: popup.header
            // A title too long for the bar is set smaller and, if need be, broken into lines (inside
            // a word when a word alone is too long), never cut.
            wrapMode: Text.Wrap
            fontSizeMode: Text.Fit
            minimumPointSize: 6
            color: TNStyle.popupHeaderText
            font.pointSize: TNSize.sizedHeight(10, 16)
            font.bold: true
        }

        Item {
            id: closeButton
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: height
            enabled: popup.enableClose
            opacity: enabled ? 1 : 0.3

            Text {
                anchors.centerIn: parent
                text: "\u2715"
                color: TNStyle.popupHeaderText
                font.pixelSize: Math.round(parent.height * 0.5)
            }

            MouseArea {
                anchors.fill: parent
                onClicked: popup.closeBtnClicked()
            }
        }
    }

    Item {
        id: contentArea
        anchors.top: headerBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
