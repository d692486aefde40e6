pragma Singleton
import QtQuick 2.15
import Tessaly.Cbe 1.0

// Script functions shared by every screen.
QtObject {
    id: opts

    function _text(v) {
        return (v === null || v === undefined) ? String(v) : v.toString()
    }

    function _replaceAll(s, what, by) {
        return s.split(what).join(by)
    }

    // sFM("{0}-{1}", a, b) or sFM("{name}", obj); the URL-encoded braces %7B %7D count too.
    function sFM(format) {
        var s = _text(format)
        if (arguments.length === 2 && arguments[1] !== null && typeof arguments[1] === "object") {
            var obj = arguments[1]
            return s.replace(/\{([A-Za-z0-9_$]+)\}|%7B([A-Za-z0-9_$]+)%7D/g, function (whole, a, b) {
                var name = a !== undefined ? a : b
                var v = obj[name]
                return v === undefined ? whole : _text(v)
            })
        }
        for (var i = 1; i < arguments.length; ++i) {
            var by = _text(arguments[i])
            s = _replaceAll(s, "{" + (i - 1) + "}", by)
            s = _replaceAll(s, "%7B" + (i - 1) + "%7D", by)
        }
        return s
    }

    function padStart(num, size) {
        var s = String(num)
        while (s.length < size)
            s = "0" + s
        return s
    }

    function _fmt(args) {
        return sFM.apply(opts, Array.prototype.slice.call(args))
    }

    function _stamped(tag, args) {
        var now = new Date()
        return sFM(tag + "<{0}:{1}:{2}> {3}", now.getHours(), now.getMinutes(), now.getSeconds(), _fmt(args))
    }

    function log(format) {
        console.log(_fmt(arguments))
    }

    function logInfo(format) {
        console.log(_stamped("[IIIIII]", arguments))
    }

    function logWarn(format) {
        console.log(_stamped("[WWWWWW]", arguments))
    }

    function logError(format) {
        console.log(_stamped("[EEEEEE]", arguments))
    }

    function _clamp(v) {
        return Math.max(0, Math.min(1, v))
    }

    function colorHslDarker(c, f) {
        var col = Qt.lighter(c, 1.0)
        return Qt.hsla(Math.max(0, col.hslHue), col.hslSaturation, _clamp(col.hslLightness - f), col.a)
    }

    function colorHslLighten(c, f) {
        var col = Qt.lighter(c, 1.0)
        return Qt.hsla(Math.max(0, col.hslHue), col.hslSaturation, _clamp(col.hslLightness + f), col.a)
    }

    function colorTransparent(c, f) {
        var col = Qt.lighter(c, 1.0)
        return Qt.rgba(col.r, col.g, col.b, f)
    }

    // "mm:ss" under an hour, else "hh:mm:ss"; seconds truncated.
    function timeSpan(ms, pttype) {
        var total = Math.floor(Math.max(0, Number(ms) || 0) / 1000)
        var h = Math.floor(total / 3600)
        var m = Math.floor((total % 3600) / 60)
        var s = total % 60
        if (h > 0)
            return padStart(h, 2) + ":" + padStart(m, 2) + ":" + padStart(s, 2)
        return padStart(m, 2) + ":" + padStart(s, 2)
    }

    function getFAFontName(ft) {
        return MxGlobal.getFAFontName(ft)
    }

    function _isTextBox(item) {
        var res = item.resources
        if (!res)
            return false
        for (var i = 0; i < res.length; ++i) {
            if (res[i] && res[i].objectName === "MxTextBox")
                return true
        }
        return false
    }

    function _validAll(item) {
        var ok = true
        var kids = item.children
        for (var i = 0; i < kids.length; ++i) {
            var child = kids[i]
            if (_isTextBox(child) && !child.acceptableInput) {
                child.showError = true
                ok = false
            }
            // Every field is visited so that all bad ones are marked.
            if (!_validAll(child))
                ok = false
        }
        return ok
    }

    // Marks every MxTextBox below parent whose input is not acceptable; true when none is.
    function formValid(parent) {
        if (!parent || !parent.children || parent.children.length === 0)
            return false
        return _validAll(parent)
    }

    function alertNotify(parent, msg, delay) {
        var comp = Qt.createComponent(Qt.resolvedUrl("Controls/MxNotifyView.qml"))
        if (comp.status !== Component.Ready) {
            console.log(comp.errorString())
            return null
        }
        return comp.createObject(parent, { text: msg, delay: delay === undefined ? 1500 : delay })
    }

    // 0 success (0 or 200), 1 cancelled (-1002), -1 failure.
    function isOKOrCancel(c) {
        if (c === 0 || c === 200)
            return 0
        if (c === -1002)
            return 1
        return -1
    }
}
