import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtGraphicalEffects 1.15
import Themes 1.0

T.RadioButton {
    id: control

    property int colorType: ThemeValues.colorTypePrimary
    property var value
    readonly property color _base: ThemeValues.colorOfType(colorType)

    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    padding: 6
    spacing: 6
    font.pixelSize: ThemeValues.sizeFont
    implicitWidth: leftPadding + rightPadding + indicator.width + spacing + implicitContentWidth
    implicitHeight: Math.max(indicator.height, implicitContentHeight) + topPadding + bottomPadding

    indicator: Rectangle {
        readonly property real side: ThemeValues.sizeFont * ThemeValues.sizeLineHeight
        width: side
        height: side
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: side / 2
        color: control.checked ? control._base : ThemeValues.colorWhite
        border.width: ThemeValues.sizeBorderWidth
        border.color: control.checked || control.visualFocus ? control._base : ThemeValues.colorGray400
        layer.enabled: control.visualFocus
        layer.effect: Glow {
            radius: 4
            samples: 9
            color: ThemeOpts.colorTransparent(control._base, 0.4)
        }
        Rectangle {
            anchors.centerIn: parent
            visible: control.checked
            width: parent.width * 0.4
            height: width
            radius: width / 2
            color: ThemeValues.colorWhite
        }
    }

    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: ThemeValues.colorBody
        verticalAlignment: Text.AlignVCenter
    }
}
