import QtQuick 2.15
import QtTest 1.15
import Tessaly.Cbe 1.0
import Themes 1.0

Item {
    id: root
    width: 600
    height: 400

    Component {
        id: formComponent
        Column {
            property alias first: first
            property alias second: second
            property alias third: third
            property alias nested: nested
            MxTextBox {
                id: first
                validations: [{ type: "regex", r: /^[0-9]{3}$/, e: "三位数字" }]
            }
            Item {
                width: 100
                height: 40
                MxTextBox {
                    id: nested
                    validations: [{ type: "int", b: 1, t: 9, e: "1 到 9" }]
                }
            }
            MxTextBox {
                id: second
                validations: [{ type: "regex", r: /^x+$/, e: "只能是 x" }, { type: "regex", r: /^[a-z]{2,4}$/, e: "2-4 个字母" }]
            }
            MxTextBox {
                id: third
                validator: MxStringLengthValidator { min: 2; max: 5; error: "长度 2-5" }
            }
        }
    }

    Component {
        id: shieldComponent
        Item {
            anchors.fill: parent
            property alias shield: shield
            MxOptShield {
                id: shield
                showDelay: 40
            }
        }
    }

    TestCase {
        name: "Controls"
        when: windowShown

        function test_formValid_marksEveryBadField() {
            var form = createTemporaryObject(formComponent, root)
            form.first.text = "12"         // bad
            form.nested.text = "42"        // bad (over 9)
            form.second.text = "xx"        // good for the last rule only
            form.third.text = "a"          // bad (too short)
            verify(!ThemeOpts.formValid(form))
            verify(form.first.showError)
            verify(form.nested.showError)
            verify(!form.second.showError)
            verify(form.third.showError)
            compare(form.first.errorText, "三位数字")
            compare(form.second.errorText, "2-4 个字母")
            compare(form.third.errorText, "长度 2-5")
        }

        function test_formValid_allGood() {
            var form = createTemporaryObject(formComponent, root)
            form.first.text = "123"
            form.nested.text = "5"
            form.second.text = "abc"
            form.third.text = "abc"
            verify(ThemeOpts.formValid(form))
            verify(!form.first.showError)
        }

        function test_formValid_noParent() {
            verify(!ThemeOpts.formValid(null))
            var empty = createTemporaryQmlObject("import QtQuick 2.15; Item {}", root)
            verify(!ThemeOpts.formValid(empty))
        }

        function test_shield_nesting() {
            var s = createTemporaryObject(shieldComponent, root).shield
            s.show()
            s.show()
            compare(s.showCount, 2)
            verify(s.pending)
            s.hide()
            tryVerify(function () { return s.visible }, 2000)
            s.hide()
            verify(!s.visible)
            verify(!s.pending)
            s.hide()
            compare(s.showCount, 0)
        }

        function test_shield_hiddenBeforeDelay() {
            var s = createTemporaryObject(shieldComponent, root).shield
            s.showDelay = 300
            s.show()
            s.hide()
            // The delay timer is stopped, so nothing can show it any more.
            verify(!s.pending)
            verify(!s.visible)
        }

        function test_alertNotify() {
            var view = ThemeOpts.alertNotify(root, "已保存", 50)
            verify(view)
            compare(view.text, "已保存")
            compare(view.parent, root)
            tryVerify(function () {
                for (var i = 0; i < root.children.length; ++i) {
                    if (root.children[i] === view)
                        return false
                }
                return true
            }, 2000)
        }
    }
}
