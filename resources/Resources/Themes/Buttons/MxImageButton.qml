import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtGraphicalEffects 1.15
import Themes 1.0

// Button drawn by images: normal, hover and checked.
T.Button {
    id: control

    property url imageNormal
    property url imageHover: imageNormal
    property url imageChecked: imageHover
    property color hoverBGColor: Qt.rgba(0, 0, 0, 0.1)
    property real radius: 0
    property color textColor: ThemeValues.colorInfo
    property int textHAlignType: 2
    property int textVAlignType: 2
    property real textLeftMargin: 10
    property real textTopMargin: 10
    property bool textGlowBorder: false
    property color textGlowBorderColor: "white"
    property real textGlowRadius: 10
    property alias cursorShape: cursorArea.cursorShape

    readonly property bool _sameHover: String(imageHover) === String(imageNormal)

    hoverEnabled: true
    opacity: enabled ? 1 : 0.4
    padding: 0
    implicitWidth: Math.max(bgImage.implicitWidth, implicitContentWidth)
    implicitHeight: Math.max(bgImage.implicitHeight, implicitContentHeight)
    font.pixelSize: ThemeValues.sizeFont

    background: Item {
        Image {
            id: bgImage
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            source: control.checked ? control.imageChecked
                                    : (control.hovered ? control.imageHover : control.imageNormal)
        }
        Rectangle {
            anchors.fill: parent
            radius: control.radius
            color: control.hoverBGColor
            visible: control.hovered && control._sameHover
        }
    }

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Text {
            id: label
            text: control.text
            font: control.font
            color: control.textColor
            visible: text.length > 0 && !control.textGlowBorder
            x: control.textHAlignType === 1 ? control.textLeftMargin : (parent.width - width) / 2
            y: control.textVAlignType === 1 ? control.textTopMargin : (parent.height - height) / 2
        }
        Glow {
            anchors.fill: label
            source: label
            visible: control.textGlowBorder && label.text.length > 0
            radius: control.textGlowRadius
            samples: 17
            color: control.textGlowBorderColor
        }
        Text {
            // Drawn above the glow; the glow samples the hidden label.
            x: label.x
            y: label.y
            text: label.text
            font: label.font
            color: label.color
            visible: control.textGlowBorder && text.length > 0
        }
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.ArrowCursor
    }
}
