import QtQuick 2.0
import TNControls 1.0

// A screen's text: broken at words where it can, and inside a word that does not fit on a line
// (a version of 50 bytes without a break), so that it always shows whole.
TNPopupBodyText {
    wrapMode: Text.Wrap
}
