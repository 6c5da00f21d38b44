import QtQuick 2.15

// A screen whose texts moved on since its translations were made: stale/skiffpane_xx.ts before
// `make translations`, stale/skiffpane_yy.ts after it, one text still to translate.
Column {
    Text { text: qsTr("Shown") }
    Text { text: qsTr("Added") }
}
