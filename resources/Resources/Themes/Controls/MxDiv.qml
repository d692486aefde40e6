import QtQuick 2.15
import QtQuick.Templates 2.15 as T

T.Pane {
    id: control

    property color backgroundColor: "transparent"
    property alias border: bgRect.border

    padding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        id: bgRect
        color: control.backgroundColor
    }
}
