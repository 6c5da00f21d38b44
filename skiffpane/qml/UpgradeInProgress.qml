import QtQuick 2.0
import QtQml 2.2
import TNControls 1.0

// A running upgrade: the stage the upgrader reports, and a bar that moves on its own through the
// two long stages, copying and extracting the package. The timers stand still while the screen is
// hidden, so that a retried upgrade starts its ranges from their beginnings.
Item {
    id: screen

    property real packageSize: 0
    property string upgradeStage
    property int upgradePercent: 0
    property int copyStartPercent: 0
    property int copyEndPercent: 0
    property int extractStartPercent: 0
    property int extractEndPercent: 0

    // A package of this size took 5 s to copy and 6 s to extract.
    readonly property int refPackageSize: 15500000
    readonly property int refCopySteps: 5
    readonly property int refExtractSteps: 6
    property int copySteps: refCopySteps * packageSize / refPackageSize
    property int extractSteps: refExtractSteps * packageSize / refPackageSize
    property real copyIncrement: increment(copyStartPercent, copyEndPercent, copySteps)
    property real extractIncrement: increment(extractStartPercent, extractEndPercent, extractSteps)
    property real copyPercent: copyStartPercent
    property real extractPercent: extractStartPercent

    // An unknown size (0) moves nothing; a package too small for one step takes one.
    function increment(start, end, steps) {
        if (packageSize <= 0)
            return 0
        return (end - start) / Math.max(steps, 1)
    }

    anchors.centerIn: parent
    width: parent.width
    height: parent.height

    onUpgradePercentChanged: bar.value = upgradePercent
    onVisibleChanged: {
        if (!visible) {
            copyPercent = copyStartPercent
            extractPercent = extractStartPercent
        }
    }

    TNPopupBodyText {
        id: body
        text: qsTr("Upgrade Progress: %1%").arg(Math.floor(bar.value))
    }

    TNProgressBar {
        id: bar
        objectName: "progressBar"
        x: body.x
        anchors.top: body.bottom
        anchors.topMargin: TNSize.sizedHeight(6, 12)
        width: body.width
        value: screen.upgradePercent
    }

    Text {
        x: bar.x
        y: bar.y + bar.height + 2
        width: bar.width
        wrapMode: Text.Wrap
        text: screen.upgradeStage
        color: TNStyle.bodyText
        font.pointSize: TNSize.sizedHeight(7, 12)
    }

    TNPopupBodyText {
        y: TNSize.sizedHeight(130, 197)
        text: qsTr("Note: This may take a few minutes. Please do not power off your printer.")
    }

    Timer {
        objectName: "copyTimer"
        interval: 1000
        repeat: true
        running: screen.visible && bar.value >= screen.copyStartPercent && bar.value < screen.copyEndPercent
        onTriggered: {
            screen.copyPercent = Math.min(screen.copyPercent + screen.copyIncrement, screen.copyEndPercent)
            if (bar.value < screen.copyEndPercent)
                bar.value = screen.copyPercent
        }
    }

    Timer {
        objectName: "extractTimer"
        interval: 1000
        repeat: true
        running: screen.visible && bar.value >= screen.extractStartPercent && bar.value < screen.extractEndPercent
        onTriggered: {
            screen.extractPercent = Math.min(screen.extractPercent + screen.extractIncrement,
                                             screen.extractEndPercent)
            if (bar.value < screen.extractEndPercent)
                bar.value = screen.extractPercent
        }
    }
}
