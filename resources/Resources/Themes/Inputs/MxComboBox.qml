import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtQuick.Window 2.15
import Themes 1.0

// Combo box styled like MxTextBox. Item text: textRole of an object model, or the plain element.
T.ComboBox {
    id: control

    property int colorType: -1
    property bool showError: false
    property string errorText: ""
    property real maxDropdownHeight: control.Window.window
                                     ? control.Window.window.height - 2 * ThemeValues.sizeDefaultPagePadding
                                     : 300
    readonly property bool _errorShown: showError && !acceptableInput
    readonly property color _base: colorType < 0 ? ThemeValues.colorGray400 : ThemeValues.colorOfType(colorType)
    readonly property color _ring: colorType < 0 ? ThemeValues.colorPrimary : ThemeValues.colorOfType(colorType)

    function _itemText(modelData, model) {
        if (!control.textRole)
            return modelData === undefined ? "" : String(modelData)
        if (modelData !== undefined && modelData !== null && typeof modelData === "object"
                && modelData[control.textRole] !== undefined)
            return String(modelData[control.textRole])
        return model && model[control.textRole] !== undefined ? String(model[control.textRole]) : ""
    }

    QtObject {
        objectName: "MxComboBox"
    }

    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    font.pixelSize: ThemeValues.sizeFont
    leftPadding: ThemeValues.sizeInputBtnPaddingX
    rightPadding: ThemeValues.sizeInputBtnPaddingX + indicator.width + 4
    topPadding: ThemeValues.sizeInputBtnPaddingY
    bottomPadding: ThemeValues.sizeInputBtnPaddingY
    implicitWidth: 200
    implicitHeight: Math.max(contentItem.implicitHeight + topPadding + bottomPadding, 30)

    delegate: T.ItemDelegate {
        width: control.width
        highlighted: control.highlightedIndex === index
        hoverEnabled: true
        padding: 8
        leftPadding: ThemeValues.sizeInputBtnPaddingX
        contentItem: Text {
            text: control._itemText(modelData, model)
            font: control.font
            color: highlighted ? ThemeValues.colorWhite : ThemeValues.colorBody
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: highlighted ? control._ring : ThemeValues.colorWhite
        }
    }

    indicator: Text {
        x: control.width - width - ThemeValues.sizeInputBtnPaddingX
        y: (control.height - height) / 2
        text: control._errorShown ? ThemeFAFonts.fas_exclamation_circle : ThemeFAFonts.fas_caret_down
        font.family: ThemeOpts.getFAFontName("fas")
        font.weight: Font.Black
        font.pixelSize: control.font.pixelSize
        color: control._errorShown ? ThemeValues.colorDanger : ThemeValues.colorGray600
    }

    contentItem: T.TextField {
        text: control.editable ? control.editText : control.displayText
        enabled: control.editable
        readOnly: !control.editable
        autoScroll: control.editable
        font: control.font
        color: ThemeValues.colorBody
        verticalAlignment: Text.AlignVCenter
        validator: control.validator
        inputMethodHints: control.inputMethodHints
        selectByMouse: control.selectTextByMouse
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 6
            color: "transparent"
            border.width: 3
            border.color: control._errorShown ? ThemeOpts.colorTransparent(ThemeValues.colorDanger, 0.3)
                                              : control.activeFocus ? ThemeOpts.colorTransparent(control._ring, 0.25)
                                                                    : "transparent"
            Behavior on border.color { ColorAnimation { duration: 100 } }
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: control.enabled ? ThemeValues.colorWhite : ThemeValues.colorGray200
            border.width: ThemeValues.sizeBorderWidth
            border.color: control._errorShown ? ThemeValues.colorDanger : control._base
            Behavior on border.color { ColorAnimation { duration: 100 } }
        }
    }

    popup: T.Popup {
        y: control.height + 2
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, control.maxDropdownHeight)
        padding: 1
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }
        background: Rectangle {
            radius: 4
            color: ThemeValues.colorWhite
            border.width: ThemeValues.sizeBorderWidth
            border.color: ThemeValues.colorGray400
        }
    }
}
