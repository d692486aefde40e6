import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtGraphicalEffects 1.15
import Themes 1.0

// Filled button in a role colour, with an optional Font Awesome icon left of the text.
T.Button {
    id: control

    property int colorStyle: ThemeValues.colorTypePrimary
    property bool colorRev: false
    property bool outline: true
    property string faIcon: ""
    property string faIconType: "fas"

    // state: 0 normal, 1 hover, 2 pressed; with the background colour it now shows.
    signal effectChange(int state, string color)

    readonly property color _base: ThemeValues.colorOfType(colorStyle)
    readonly property bool _light: colorStyle === ThemeValues.colorTypeLight
    readonly property int _state: control.down ? 2 : (control.hovered ? 1 : 0)
    readonly property color _fill: colorRev ? (_state === 0 ? ThemeValues.colorWhite : _base)
                                            : (_state === 2 ? ThemeOpts.colorHslDarker(_base, 0.1)
                                                            : _state === 1 ? ThemeOpts.colorHslDarker(_base, 0.075) : _base)
    readonly property color _textColor: colorRev ? (_state === 0 ? _base : (_light ? ThemeValues.colorDark : ThemeValues.colorWhite))
                                                 : (_light ? ThemeValues.colorDark : ThemeValues.colorWhite)

    on_StateChanged: effectChange(_state, _fill.toString())

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.5
    font.pixelSize: ThemeValues.sizeFont
    leftPadding: ThemeValues.sizeInputBtnPaddingX
    rightPadding: ThemeValues.sizeInputBtnPaddingX
    topPadding: ThemeValues.sizeInputBtnPaddingY
    bottomPadding: ThemeValues.sizeInputBtnPaddingY
    spacing: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: control.faIcon.length > 0 && control.text.length > 0 ? control.spacing : 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.faIcon.length > 0
                text: control.faIcon
                font.family: ThemeOpts.getFAFontName(control.faIconType === "fas" || control.faIconType === "fab"
                                                     ? control.faIconType : "far")
                font.pixelSize: control.font.pixelSize * 1.2
                font.weight: control.faIconType === "fas" ? Font.Black : Font.Normal
                color: control._textColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: control._textColor
            }
        }
    }

    background: Item {
        DropShadow {
            anchors.fill: bgRect
            source: bgRect
            visible: control.outline && control.visualFocus
            radius: 6
            samples: 13
            spread: 0.4
            color: ThemeOpts.colorTransparent(control._base, 0.5)
        }
        Rectangle {
            id: bgRect
            anchors.fill: parent
            radius: 4
            color: control._fill
            border.width: control.colorRev ? ThemeValues.sizeBorderWidth : 0
            border.color: control._base
            Behavior on color { ColorAnimation { duration: 100 } }
        }
    }
}
