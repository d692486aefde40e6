import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Themes 1.0

// Text-only button that looks like a link.
T.Button {
    id: control

    property color textColor: ThemeValues.colorInfo
    property color textHoverColor: ThemeOpts.colorHslDarker(textColor, 0.15)
    property color backgroundColor: ThemeValues.colorTransparent
    property color backgroundHoverColor: ThemeValues.colorTransparent
    property int horizontalAlignment: Text.AlignLeft
    property int verticalAlignment: Text.AlignVCenter
    property int wrapMode: Text.NoWrap
    property int elide: Text.ElideNone

    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    padding: 0
    font.pixelSize: ThemeValues.sizeFont
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.hovered ? control.textHoverColor : control.textColor
        horizontalAlignment: control.horizontalAlignment
        verticalAlignment: control.verticalAlignment
        wrapMode: control.wrapMode
        elide: control.elide
    }

    background: Rectangle {
        color: control.hovered ? control.backgroundHoverColor : control.backgroundColor
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
