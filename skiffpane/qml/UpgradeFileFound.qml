import QtQuick 2.0
import QtQml 2.2
import TNControls 1.0

// An upgrade file was found: ask before starting.
Item {
    id: screen

    signal upgradePressed()
    signal cancelPressed()

    anchors.centerIn: parent
    width: parent.width
    height: parent.height

    TNPopupBodyText {
        text: qsTr("Upgrade file found. Upgrade now?\n\nNote: All current and queued print jobs will be cancelled once upgrade starts. This may take a few minutes. Please do not power off your printer.")
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: spacing
        anchors.bottomMargin: spacing
        layoutDirection: Qt.RightToLeft
        spacing: TNSize.sizedHeight(12, 24)

        // The two share the row and one size, that of the longer text.
        readonly property real buttonWidth: (screen.width - 3 * spacing) / 2

        TNButton {
            id: cancelButton
            textToDisplay: qsTr("Cancel")
            applyAnchors: false
            minimumWidth: Math.min(parent.buttonWidth,
                                   Math.max(TNSize.sizedWidth(86, 150), upgradeButton.naturalWidth))
            maximumWidth: parent.buttonWidth
            height: upgradeButton.height
            onClicked: screen.cancelPressed()
        }

        TNButton {
            id: upgradeButton
            textToDisplay: qsTr("Upgrade")
            applyAnchors: false
            fixedHeight: false
            minimumWidth: Math.min(parent.buttonWidth,
                                   Math.max(TNSize.sizedWidth(86, 150), cancelButton.naturalWidth))
            maximumWidth: parent.buttonWidth
            focus: screen.visible
            onClicked: screen.upgradePressed()
        }
    }
}
