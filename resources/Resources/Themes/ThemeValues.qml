pragma Singleton
import QtQuick 2.15
import Tessaly.Cbe 1.0

QtObject {
    readonly property string appName: MxGlobal.appName

    readonly property string colorTransparent: "transparent"
    readonly property string colorGray100: "#f8f9fa"
    readonly property string colorGray200: "#e9ecef"
    readonly property string colorGray300: "#dee2e6"
    readonly property string colorGray400: "#ced4da"
    readonly property string colorGray500: "#adb5bd"
    readonly property string colorGray600: "#6c757d"
    readonly property string colorGray700: "#495057"
    readonly property string colorGray800: "#343a40"
    readonly property string colorGray900: "#212529"
    readonly property string colorGray999: "#999999"
    readonly property string colorBody: colorGray900
    readonly property string colorSpan: colorGray700
    readonly property string colorBlack: "#000"
    readonly property string colorBlue: "#007bff"
    readonly property string colorIndigo: "#6610f2"
    readonly property string colorPurple: "#6f42c1"
    readonly property string colorPink: "#e83e8c"
    readonly property string colorRed: "#dc3545"
    readonly property string colorOrange: "#fd7e14"
    readonly property string colorYellow: "#ffc107"
    readonly property string colorGreen: "#28a745"
    readonly property string colorTeal: "#20c997"
    readonly property string colorCyan: "#17a2b8"
    readonly property string colorWhite: "#fff"
    readonly property string colorGray: "#6c757d"
    readonly property string colorGrayDark: "#343a40"
    readonly property string colorPrimary: colorBlue
    readonly property string colorSecondary: colorGray
    readonly property string colorSuccess: colorGreen
    readonly property string colorInfo: colorCyan
    readonly property string colorWarning: colorYellow
    readonly property string colorDanger: colorRed
    readonly property string colorLight: "#f8f9fa"
    readonly property string colorDark: colorGrayDark
    readonly property string colorTSYGreen: "#3cb07e"
    readonly property string colorTSYGreen1: "#8ec100"
    readonly property string colorTSYGreenDark: "#269968"
    readonly property string colorTSYGreenLight: "#77d37b"
    readonly property string colorTSYWhite: "#eee"
    readonly property string colorTSYGray: "#606060"
    readonly property string colorTSYRed: "#ff4040"

    readonly property int colorTypePrimary: 0
    readonly property int colorTypeSecondary: 1
    readonly property int colorTypeSuccess: 2
    readonly property int colorTypeInfo: 3
    readonly property int colorTypeWarning: 4
    readonly property int colorTypeDanger: 5
    readonly property int colorTypeLight: 6
    readonly property int colorTypeDark: 7
    readonly property int colorTypeTSYGreen: 8

    // Role colour of a colour type.
    function colorOfType(t) {
        switch (t) {
        case colorTypePrimary: return colorPrimary
        case colorTypeSecondary: return colorSecondary
        case colorTypeSuccess: return colorSuccess
        case colorTypeInfo: return colorInfo
        case colorTypeWarning: return colorWarning
        case colorTypeDanger: return colorDanger
        case colorTypeLight: return colorLight
        case colorTypeDark: return colorDark
        case colorTypeTSYGreen: return colorTSYGreen
        }
        return colorPrimary
    }

    readonly property real sizeFont: 14
    readonly property real sizeFont070: sizeFont * 0.7
    readonly property real sizeFont080: sizeFont * 0.8
    readonly property real sizeFont090: sizeFont * 0.9
    readonly property real sizeFont110: sizeFont * 1.1
    readonly property real sizeFont120: sizeFont * 1.2
    readonly property real sizeFont130: sizeFont * 1.3
    readonly property real sizeFont140: sizeFont * 1.4
    readonly property real sizeFont150: sizeFont * 1.5
    readonly property real sizeFont160: sizeFont * 1.6
    readonly property real sizeFont170: sizeFont * 1.7
    readonly property real sizeLineHeight: 1.2
    readonly property real sizeInputBtnPaddingX: sizeFont * 0.75
    readonly property real sizeInputBtnPaddingY: sizeFont * 0.375
    readonly property real sizeInputBtnPaddingXSM: sizeFont * 0.5
    readonly property real sizeInputBtnPaddingYSM: sizeFont * 0.25
    readonly property real sizeInputBtnPaddingXLG: sizeFont * 1
    readonly property real sizeInputBtnPaddingYLG: sizeFont * 0.5
    readonly property real sizeImageBtnHoverTransparentRate: 0.05
    readonly property real sizeImageBtnClickTransparentRate: 0.1
    readonly property real sizeBorderWidth: 1
    readonly property int sizeDefaultPagePadding: 15
    readonly property int sizeDefaultPadding: 15 / 2
    readonly property int sizePadding020: 15 * 0.2
    readonly property int sizePadding040: 15 * 0.4
    readonly property int sizePadding060: 15 * 0.6
    readonly property int sizePadding080: 15 * 0.8
    readonly property int sizePadding120: 15 * 1.2
    readonly property int sizePadding140: 15 * 1.4
    readonly property int sizePadding160: 15 * 1.6
    readonly property int sizePadding180: 15 * 1.8
    readonly property int sizePadding200: 15 * 2.0
    readonly property real sizeModalHeaderPaddingX: sizeFont
    readonly property real sizeModalHeaderPaddingY: sizeFont
    readonly property real sizeModalHeaderPadding: sizeFont
}
