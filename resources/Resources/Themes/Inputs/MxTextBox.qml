import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Themes 1.0

// Text field with validation rules and an error display.
// validations: [{ type: "int", t: top, b: bottom, e: message } | { type: "regex", r: expression, e: message }]
// The last rule becomes the validator.
T.TextField {
    id: control

    property int colorType: ThemeValues.colorTypePrimary
    property var validations: []
    property bool showError: false
    readonly property string errorText: {
        if (validations && validations.length > 0)
            return validations[validations.length - 1].e || ""
        if (validator && validator.error !== undefined)
            return validator.error
        return ""
    }
    readonly property bool _errorShown: showError && !acceptableInput
    readonly property color _base: ThemeValues.colorOfType(colorType)

    function _applyValidations() {
        if (!validations || validations.length === 0)
            return
        var rule = validations[validations.length - 1]
        if (rule.type === "int") {
            intRule.bottom = rule.b !== undefined ? rule.b : -2147483647
            intRule.top = rule.t !== undefined ? rule.t : 2147483647
            control.validator = intRule
        } else if (rule.type === "regex") {
            regexRule.regularExpression = (rule.r instanceof RegExp) ? rule.r : new RegExp(rule.r)
            control.validator = regexRule
        }
    }
    onValidationsChanged: _applyValidations()
    Component.onCompleted: _applyValidations()

    QtObject {
        objectName: "MxTextBox"
    }
    IntValidator {
        id: intRule
    }
    RegularExpressionValidator {
        id: regexRule
    }

    font.pixelSize: ThemeValues.sizeFont
    leftPadding: ThemeValues.sizeInputBtnPaddingX
    rightPadding: ThemeValues.sizeInputBtnPaddingX + (_errorShown ? errorIcon.width + 4 : 0)
    topPadding: ThemeValues.sizeInputBtnPaddingY
    bottomPadding: ThemeValues.sizeInputBtnPaddingY
    implicitWidth: 200
    implicitHeight: contentHeight + topPadding + bottomPadding
    color: ThemeValues.colorBody
    placeholderTextColor: ThemeValues.colorGray600
    selectionColor: _base
    selectedTextColor: ThemeValues.colorWhite
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    opacity: enabled ? 1 : 0.5

    Text {
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        visible: !control.length && !control.preeditText
        elide: Text.ElideRight
    }

    background: Item {
        Rectangle {
            // focus / error ring
            anchors.fill: parent
            anchors.margins: -3
            radius: 6
            color: "transparent"
            border.width: 3
            border.color: control._errorShown ? ThemeOpts.colorTransparent(ThemeValues.colorDanger, 0.3)
                                              : control.activeFocus ? ThemeOpts.colorTransparent(control._base, 0.25)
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

    Text {
        id: errorIcon
        anchors.right: parent.right
        anchors.rightMargin: ThemeValues.sizeInputBtnPaddingX
        anchors.verticalCenter: parent.verticalCenter
        visible: control._errorShown
        text: ThemeFAFonts.fas_exclamation_circle
        font.family: ThemeOpts.getFAFontName("fas")
        font.weight: Font.Black
        font.pixelSize: control.font.pixelSize
        color: ThemeValues.colorDanger
    }

    T.Popup {
        id: errorPopup
        y: control.height + 4
        width: Math.min(Math.max(control.width, 120), errorLabel.implicitWidth + leftPadding + rightPadding)
        padding: 6
        visible: control._errorShown && control.activeFocus && control.errorText.length > 0
        closePolicy: T.Popup.NoAutoClose
        contentItem: Text {
            id: errorLabel
            text: control.errorText
            color: ThemeValues.colorWhite
            font.pixelSize: ThemeValues.sizeFont090
            wrapMode: Text.Wrap
        }
        background: Rectangle {
            radius: 4
            color: ThemeOpts.colorTransparent(ThemeValues.colorDanger, 0.9)
        }
    }
}
