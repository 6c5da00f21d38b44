import QtQuick 2.0
import QtQml 2.2
import QtQuick.Window 2.2
import TNControls 1.0
import TNScreens 1.0
import KWUpgradeInterface 1.0

// The upgrade window: one popup whose state follows the upgrader, showing one screen at a time.
TNMain {
    id: mainWindow

    // Stage text and bar percent for each upgrade stage, by QUpgradeModule.upgradeInProg.
    readonly property var inProgState: [
        { text: qsTr("Initiating the software upgrade..."), percent: 1 },
        { text: qsTr("Preparing for the software upgrade..."), percent: 3 },
        { text: qsTr("Copying the package..."), percent: 5 },
        { text: qsTr("Validating the package..."), percent: 45 },
        { text: qsTr("Validating the configuration..."), percent: 47 },
        { text: qsTr("Backingup the current version..."), percent: 49 },
        { text: qsTr("Ending other applications..."), percent: 50 },
        { text: qsTr("Extracting the package..."), percent: 52 },
        { text: qsTr("Verifying software upgrade..."), percent: 90 },
        { text: qsTr("Executing post upgrade activities..."), percent: 95 }
    ]
    readonly property var currentStage: inProgState[QUpgradeModule.upgradeInProg]

    visible: false
    color: TNStyle.mainWindowBackgroundWhenPopup
    flags: Qt.platform.os === "windows"
           ? Qt.Window
           : Qt.FramelessWindowHint | Qt.CustomizeWindowHint | Qt.WindowStaysOnTopHint
             | Qt.X11BypassWindowManagerHint

    // Past the window manager nobody gives a frameless window the keyboard: it asks for it itself,
    // so that Return and Enter reach the focused button at once. The change is signalled before the
    // window exists on the display, so the request follows it.
    onVisibleChanged: {
        if (visible)
            Qt.callLater(mainWindow.requestActivate)
    }

    PopupArea {
        id: mainHandler
        objectName: "mainHandler"

        state: "idle"
        onCloseBtnClicked: QUpgradeModule.userClickedClose()

        states: [
            State {
                name: "idle"
                PropertyChanges { target: mainWindow; visible: false }
            },
            State {
                name: "upgradeFileFound"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateUpgradeFileFound
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: true
                    header: qsTr("Upgrade Available")
                    iconType: TNSettings.iconQuestion
                }
                PropertyChanges { target: upgradeFileFound; visible: true }
            },
            State {
                name: "upgradeInProgress"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateUpgradeInProgress
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: false
                    header: qsTr("Upgrade")
                    iconType: TNSettings.iconInprogress
                }
                PropertyChanges { target: upgradeInProgress; visible: true }
            },
            State {
                name: "upgradeCompleted"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateUpgradeCompleted
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: false
                    header: qsTr("Upgrade")
                    iconType: TNSettings.iconSuccess
                }
                PropertyChanges { target: upgradeCompleted; visible: true; runTimer: true }
            },
            State {
                name: "upgradeCompletedNoReboot"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateUpgradeCompletedNoReboot
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: false
                    header: qsTr("Upgrade")
                    iconType: TNSettings.iconSuccess
                }
                PropertyChanges { target: upgradeCompletedNoReboot; visible: true }
            },
            State {
                name: "upgradeFileCorrupted"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateUpgradeFileCorrupted
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: true
                    header: qsTr("Upgrade Failed")
                    iconType: TNSettings.iconAlert
                }
                PropertyChanges { target: upgradeFileCorrupted; visible: true }
            },
            State {
                name: "upgradeFailed"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateUpgradeFailed
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: true
                    header: qsTr("Upgrade Failed")
                    iconType: TNSettings.iconAlert
                }
                PropertyChanges { target: upgradeFailed; visible: true }
            },
            State {
                name: "upgradeFileNotFound"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateUpgradeFileNotFound
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: true
                    header: qsTr("No Upgrade File Found")
                    iconType: TNSettings.iconAlert
                }
                PropertyChanges { target: upgradeFileNotFound; visible: true }
            },
            State {
                name: "upgradeFileIncompatible"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateUpgradeFileIncompatible
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: true
                    header: qsTr("Incompatible Upgrade File")
                    iconType: TNSettings.iconAlert
                }
                PropertyChanges { target: upgradeFileIncompatible; visible: true }
            },
            State {
                name: "nextBootSafe"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateNextBootSafe
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: false
                    header: qsTr("Upgrade Failed")
                    iconType: TNSettings.iconAlert
                }
                PropertyChanges { target: nextBootSafe; visible: true }
            },
            State {
                name: "sysIntegrityFail"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateSysIntegrityFailed
                PropertyChanges { target: mainWindow; visible: true }
                PropertyChanges {
                    target: mainHandler
                    enableClose: false
                    header: qsTr("Error Occurred")
                    iconType: TNSettings.iconError
                }
                PropertyChanges { target: systemIntegrityFailed; visible: true }
            },
            State {
                name: "exitUi"
                when: QUpgradeModule.upgradeState === KWUpgradeInterface.StateExitUi
                StateChangeScript {
                    script: {
                        QUpgradeModule.uiExiting()
                        Qt.quit()
                    }
                }
            }
        ]

        UpgradeFileFound {
            id: upgradeFileFound
            objectName: "upgradeFileFound"
            visible: false
            onUpgradePressed: QUpgradeModule.userClickedUpgrade()
            onCancelPressed: QUpgradeModule.userClickedCancel()
        }

        UpgradeInProgress {
            id: upgradeInProgress
            objectName: "upgradeInProgress"
            visible: false
            packageSize: QUpgradeModule.packageSize
            upgradeStage: mainWindow.currentStage.text
            upgradePercent: mainWindow.currentStage.percent
            copyStartPercent: mainWindow.inProgState[KWUpgradeInterface.ExtractPkgTemp].percent
            copyEndPercent: mainWindow.inProgState[KWUpgradeInterface.ValidatingPkg].percent
            extractStartPercent: mainWindow.inProgState[KWUpgradeInterface.ExtractingPkg].percent
            extractEndPercent: mainWindow.inProgState[KWUpgradeInterface.VerifyingFile].percent
        }

        UpgradeCompleted {
            id: upgradeCompleted
            objectName: "upgradeCompleted"
            visible: false
            runTimer: false
            newVersion: QUpgradeModule.packageVersion
            onRebootNow: QUpgradeModule.rebootPrinter()
        }

        UpgradeCompletedNoReboot {
            id: upgradeCompletedNoReboot
            objectName: "upgradeCompletedNoReboot"
            visible: false
            onOkPressed: QUpgradeModule.userClickedOK()
        }

        UpgradeFileCorrupted {
            id: upgradeFileCorrupted
            objectName: "upgradeFileCorrupted"
            visible: false
            onOkPressed: QUpgradeModule.userClickedOK()
        }

        UpgradeFileNotFound {
            id: upgradeFileNotFound
            objectName: "upgradeFileNotFound"
            visible: false
            onOkPressed: QUpgradeModule.userClickedOK()
        }

        UpgradeFileIncompatible {
            id: upgradeFileIncompatible
            objectName: "upgradeFileIncompatible"
            visible: false
            onOkPressed: QUpgradeModule.userClickedOK()
        }

        UpgradeFailed {
            id: upgradeFailed
            objectName: "upgradeFailed"
            visible: false
            onOkPressed: QUpgradeModule.userClickedOK()
        }

        SystemIntegrityFailed {
            id: systemIntegrityFailed
            objectName: "systemIntegrityFailed"
            visible: false
            enableRepair: QUpgradeModule.enableRepair
            onRepairPressed: QUpgradeModule.userClickedRepair()
        }

        NextBootSafe {
            id: nextBootSafe
            objectName: "nextBootSafe"
            visible: false
            onRebootNow: QUpgradeModule.rebootPrinter()
        }
    }
}
