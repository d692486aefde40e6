import QtQuick 2.15
import QtQuick.Controls 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

Item {
    id: page
    objectName: "ViewShengzitongbu"
    property var wnd
    property bool activatedOnce: false

    readonly property string imgBase: "qrc:/Resources/Themes/Images/"
    readonly property string btnBase: imgBase + "Buttons/Shengzitongbu/"
    // The two grade-6 books are missing from these editions.
    readonly property bool noGrade6: MxGlobal.material !== null
                                     && (MxGlobal.material.vid === "13" || MxGlobal.material.vid === "5")

    CRTOViewShengzitongbu {
        id: ctl
        wndMain: page.wnd
    }

    function showPopImage() {
        var item = MxGlobal.popImageItem
        if (!item)
            return
        ThemeOpts.logInfo("check popFullScreenImage - {0}", item.is_pop)
        if (item.is_pop > 0) {
            ThemeOpts.logInfo("popFullScreenImage - {0}", item.img)
            page.wnd.popFullScreenImage(item.img)
            item.is_pop = item.is_pop - 1
        }
    }

    StackView.onActivated: {
        if (activatedOnce)
            return
        activatedOnce = true
        showPopImage()
    }

    Image {
        id: bg
        anchors.fill: parent
        source: page.imgBase + "WindowBG/view_Shengzitongbu_bg.jpg"
        fillMode: Image.PreserveAspectFit
    }

    // Everything is laid out on the 1024 x 650 background and scales with its painted size.
    Item {
        id: canvas
        width: 1024
        height: 650
        anchors.centerIn: parent
        transformOrigin: Item.Center
        scale: bg.paintedWidth > 0 ? Math.min(bg.paintedWidth / 1024, bg.paintedHeight / 650) : 1

        Repeater {
            model: 6
            delegate: Item {
                id: gradeRow
                readonly property int grade: index + 1
                readonly property bool disabledBooks: grade === 6 && page.noGrade6
                x: index < 3 ? 46 : 336
                y: 118 + (index % 3) * 150
                width: 270
                height: 120

                Image {
                    id: gradeLabel
                    width: 90
                    height: 90
                    anchors.verticalCenter: parent.verticalCenter
                    source: page.imgBase + "Icons/Shengzitongbu/" + gradeRow.grade + ".png"
                }
                Column {
                    anchors.left: gradeLabel.right
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    MxImageButton {
                        objectName: "btnBook_" + gradeRow.grade + "_1"
                        width: 150
                        height: 46
                        enabled: !gradeRow.disabledBooks
                        imageNormal: page.btnBase + "sc1.png"
                        imageHover: page.btnBase + "sc2.png"
                        onClicked: page.wnd.prepareKewenmulu(gradeRow.grade, 1)
                    }
                    MxImageButton {
                        objectName: "btnBook_" + gradeRow.grade + "_2"
                        width: 150
                        height: 46
                        enabled: !gradeRow.disabledBooks
                        imageNormal: page.btnBase + "xc1.png"
                        imageHover: page.btnBase + "xc2.png"
                        onClicked: page.wnd.prepareKewenmulu(gradeRow.grade, 2)
                    }
                }
            }
        }

        MxImageButton {
            objectName: "btnShengziCX"
            x: 660
            y: 118
            width: 320
            height: 80
            imageNormal: page.btnBase + "cx1.png"
            imageHover: page.btnBase + "cx2.png"
            onClicked: ctl.openShengziCX()
        }

        Grid {
            x: 660
            y: 236
            columns: 3
            rowSpacing: 26
            columnSpacing: 16
            MxImageButton {
                objectName: "btnXieziZishi"
                width: 96; height: 150
                imageNormal: page.btnBase + "xzzs1.png"
                imageHover: page.btnBase + "xzzs2.png"
                onClicked: ctl.openXieziZishi()
            }
            MxImageButton {
                objectName: "btnHanzijiazu"
                width: 96; height: 150
                imageNormal: page.btnBase + "hzjz1.png"
                imageHover: page.btnBase + "hzjz2.png"
                onClicked: page.wnd.goViewQML("", "Views/ViewHanzijiazu.qml")
            }
            MxImageButton {
                objectName: "btnBihuaxunlian"
                width: 96; height: 150
                imageNormal: page.btnBase + "jbbh1.png"
                imageHover: page.btnBase + "jbbh2.png"
                onClicked: page.wnd.goViewQML("", "Views/ViewBihuaxunlian.qml")
            }
            MxImageButton {
                objectName: "btnPianpangBS"
                width: 96; height: 150
                imageNormal: page.btnBase + "ppbs1.png"
                imageHover: page.btnBase + "ppbs2.png"
                onClicked: ctl.openPianpangBS()
            }
            MxImageButton {
                objectName: "btnGuoxuejingdian"
                width: 96; height: 150
                imageNormal: page.btnBase + "gxjd3.png"
                imageHover: page.btnBase + "gxjd4.png"
                onClicked: ctl.openGuoxuejingdian()
            }
            MxImageButton {
                objectName: "btnShufaketang"
                width: 96; height: 150
                imageNormal: page.btnBase + "sfkt1.png"
                imageHover: page.btnBase + "sfkt2.png"
                onClicked: page.wnd.goViewQML("", "Views/ViewShufaketang.qml")
            }
        }

        Text {
            objectName: "apiLevelText"
            x: 20
            y: 616
            visible: MxGlobal.apiLevel < 3
            text: MxGlobal.apiLevel === 1 ? "测试 API" : (MxGlobal.apiLevel === 2 ? "预发布 API" : "")
            font.pixelSize: 16
            color: ThemeValues.colorTSYRed
        }
    }
}
