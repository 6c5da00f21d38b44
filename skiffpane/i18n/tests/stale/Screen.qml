import QtQuick 2.15

// A screen whose texts moved on since its translation was made (stale/skiffpane_xx.ts).
Column {
    Text { text: qsTr("Shown") }
    Text { text: qsTr("Added") }
}
