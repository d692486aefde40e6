import QtQuick 2.15
import QtTest 1.15
import Themes 1.0

TestCase {
    name: "ThemeOpts"

    function test_sFM_data() {
        return [
            { tag: "repeated index", fmt: "{0}-{0}", args: [5], expected: "5-5" },
            { tag: "named", fmt: "{a}", args: [{ a: 1 }], expected: "1" },
            { tag: "named twice and encoded", fmt: "%7Bname%7D/{name}/{other}", args: [{ name: "x" }], expected: "x/x/{other}" },
            { tag: "in order", fmt: "{1}{0}{2}", args: ["a", "b", "c"], expected: "bac" },
            { tag: "encoded index", fmt: "http://h/%7B0%7D/{1}", args: ["p", 2], expected: "http://h/p/2" },
            { tag: "missing argument stays", fmt: "{0}{1}", args: [7], expected: "7{1}" },
            { tag: "no arguments", fmt: "{0}", args: [], expected: "{0}" },
            { tag: "numbers by toString", fmt: "{0}|{1}", args: [1.5, true], expected: "1.5|true" },
            { tag: "two objects are positional", fmt: "{0}", args: [{ toString: function () { return "o" } }, 1], expected: "o" }
        ]
    }
    function test_sFM(data) {
        compare(ThemeOpts.sFM.apply(ThemeOpts, [data.fmt].concat(data.args)), data.expected)
    }

    function test_padStart_data() {
        return [
            { tag: "pads", num: 7, size: 3, expected: "007" },
            { tag: "exact", num: 123, size: 3, expected: "123" },
            { tag: "longer kept", num: 12345, size: 2, expected: "12345" },
            { tag: "zero", num: 0, size: 2, expected: "00" }
        ]
    }
    function test_padStart(data) {
        compare(ThemeOpts.padStart(data.num, data.size), data.expected)
    }

    function test_timeSpan_data() {
        return [
            { tag: "zero", ms: 0, expected: "00:00" },
            { tag: "just under a minute", ms: 59999, expected: "00:59" },
            { tag: "seconds truncated", ms: 61999, expected: "01:01" },
            { tag: "just under an hour", ms: 3599999, expected: "59:59" },
            { tag: "one hour", ms: 3600000, expected: "01:00:00" },
            { tag: "over ten hours", ms: 36061000, expected: "10:01:01" }
        ]
    }
    function test_timeSpan(data) {
        compare(ThemeOpts.timeSpan(data.ms, 0), data.expected)
    }

    function test_isOKOrCancel_data() {
        return [
            { tag: "zero", c: 0, expected: 0 },
            { tag: "200", c: 200, expected: 0 },
            { tag: "cancelled", c: -1002, expected: 1 },
            { tag: "401", c: 401, expected: -1 },
            { tag: "no code", c: -1000, expected: -1 },
            { tag: "transport", c: -1001, expected: -1 },
            { tag: "local failure", c: 1, expected: -1 }
        ]
    }
    function test_isOKOrCancel(data) {
        compare(ThemeOpts.isOKOrCancel(data.c), data.expected)
    }

    function test_colors() {
        var darker = ThemeOpts.colorHslDarker("#3cb07e", 0.1)
        var base = Qt.lighter("#3cb07e", 1.0)
        fuzzyCompare(darker.hslLightness, base.hslLightness - 0.1, 0.01)
        compare(ThemeOpts.colorHslLighten("#eeeeee", 0.5).hslLightness, 1)
        compare(ThemeOpts.colorHslDarker("#111111", 0.5).hslLightness, 0)
        var t = ThemeOpts.colorTransparent("#dc3545", 0.3)
        fuzzyCompare(t.a, 0.3, 0.01)
        fuzzyCompare(t.r, 0xdc / 255, 0.01)
    }

    function test_faFontNames() {
        compare(ThemeOpts.getFAFontName("fas"), "Font Awesome 5 Free")
        compare(ThemeOpts.getFAFontName("fab"), "Font Awesome 5 Brands")
        compare(ThemeOpts.getFAFontName("far"), "Font Awesome 5 Free")
        compare(ThemeFAFonts.fas_angle_down, "\uf107")
        compare(ThemeFAFonts.fab_zhi_hu, "\uf63f")
    }

    function test_values() {
        compare(ThemeValues.appName, "Tessaly校园版")
        compare(ThemeValues.sizeDefaultPadding, 7)
        compare(ThemeValues.sizePadding020, 3)
        compare(ThemeValues.sizeFont150, 21)
        compare(ThemeValues.colorBody, "#212529")
        compare(ThemeValues.colorPrimary, ThemeValues.colorBlue)
    }
}
