import QtQuick 2.0

// The message of a popup: wrapped to the popup's width, below its header. It breaks at words where
// it can and inside a word too long for a line (a version without a break, a long word of a
// translation), so that it always shows whole.
Text {
    x: TNSize.sizedWidth(12, 20)
    y: TNSize.sizedHeight(10, 18)
    width: parent ? parent.width - 2 * x : 0
    wrapMode: Text.Wrap
    color: TNStyle.bodyText
    font.pointSize: TNSize.sizedHeight(9, 14)
}
