import QtQuick 2.15
import QtQuick.Controls 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

CWndMain {
    id: wnd
    objectName: "wndMain"
    width: 1024
    height: 650 + 40
    minimumWidth: 1024
    minimumHeight: 650 + 40
    color: "#45b77c"
    title: MxGlobal.appName

    readonly property string imgBase: "qrc:/Resources/Themes/Images/"
    readonly property string iconBase: "qrc:/Resources/Themes/Images/Icons/"
    // MxGlobal.playerType has no change signal: the menu keeps its own copy.
    property int playerTypeShown: 1

    function choosePlayer(t) {
        if (MxGlobal.playerType !== t) {
            MxGlobal.playerType = t
            stack.playerTypeChanged(String(t))
        }
        playerTypeShown = MxGlobal.playerType
    }

    // Pop one level when popto is given, else push pushto, else pop one level.
    function goViewQML(popto, pushto) {
        if (popto !== undefined && popto !== null && popto !== "") {
            stack.pop()
            return true
        }
        if (pushto !== undefined && pushto !== null && pushto !== "")
            return pushView(pushto)
        stack.pop()
        return true
    }

    // A screen that cannot be loaded (its feature is not shipped yet) gives a notice and the
    // stack stays where it is.
    function pushView(path) {
        var cmp = Qt.createComponent(Qt.resolvedUrl(path))
        if (cmp.status !== Component.Ready) {
            ThemeOpts.logWarn("view not available: {0} {1}", path, cmp.errorString())
            ThemeOpts.alertNotify(content, "该功能暂未开放，敬请期待！", 2000)
            return false
        }
        stack.push(cmp, { "wnd": wnd })
        return true
    }

    function fullScreenView(f, item, op) {
        if (f) {
            item.parent = fsLayer
            fsLayer.visible = true
        } else {
            item.parent = op
            fsLayer.visible = false
        }
    }

    function popFullScreenImage(imgurl) {
        popImage.source = imgurl
        popLayer.visible = true
    }

    function currentViewName() {
        return stack.currentItem ? stack.currentItem.objectName : ""
    }

    // Menu strip.
    Rectangle {
        id: menuStrip
        objectName: "menuStrip"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 40
        color: "#3cb07e"
        Image {
            anchors.fill: parent
            source: wnd.imgBase + "BackgroundImgs/bg_0004.png"
            fillMode: Image.Tile
        }
        MenuBar {
            id: menuBar
            objectName: "mainMenuBar"
            height: 40
            background: Item {}
            delegate: MenuBarItem {
                id: mbi
                implicitWidth: Math.max(40, contentItem.implicitWidth + 24)
                implicitHeight: 40
                contentItem: Text {
                    text: mbi.text
                    font.pixelSize: 15
                    color: mbi.highlighted ? "white" : "black"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    color: mbi.highlighted ? "#eda924" : "transparent"
                }
            }

            Menu {
                title: "用户管理"
                MenuItem {
                    objectName: "miModPWD"
                    text: "修改密码"
                    icon.source: wnd.iconBase + "xgmm.png"
                    onTriggered: wnd.openModPWD()
                }
            }
            Menu {
                title: "班级管理"
                MenuItem {
                    objectName: "miBanjiMgr"
                    text: "班级管理"
                    icon.source: wnd.iconBase + "tbkt.png"
                    onTriggered: wnd.pushView("qrc:/Windows/Views/ViewBanjiMgr.qml")
                }
            }
            Menu {
                title: "视频源"
                Menu {
                    id: hostMenu
                    objectName: "hostMenu"
                    title: "网络视频源"
                    Instantiator {
                        model: MxGlobal.networkHosts
                        delegate: MenuItem {
                            objectName: "miHost_" + index
                            text: modelData.name
                            checkable: true
                            checked: modelData.checked
                            onTriggered: {
                                if (modelData.checked) {
                                    // Re-choosing the current server changes nothing.
                                    checked = Qt.binding(function() { return modelData.checked })
                                    return
                                }
                                wnd.svrHostChange(modelData.url)
                                checked = Qt.binding(function() { return modelData.checked })
                            }
                        }
                        onObjectAdded: hostMenu.insertItem(index, object)
                        onObjectRemoved: hostMenu.removeItem(object)
                    }
                }
            }
            Menu {
                title: "作业"
                MenuItem {
                    objectName: "miZuoyeMgr"
                    text: "作业管理"
                    icon.source: wnd.iconBase + "ppbs.png"
                    onTriggered: wnd.pushView("qrc:/Windows/Views/ViewZuoyeMgr.qml")
                }
            }
            Menu {
                title: "系统"
                width: 220
                MenuItem {
                    objectName: "miTransition"
                    text: MxGlobal.mainViewTransitionState === 1 ? "关闭视图切换动画" : "打开视图切换动画"
                    icon.source: wnd.iconBase + "icon_0001.png"
                    icon.color: MxGlobal.mainViewTransitionState === 1 ? "transparent" : "#999999"
                    onTriggered: MxGlobal.mainViewTransitionState = MxGlobal.mainViewTransitionState === 1 ? 2 : 1
                }
                MenuItem {
                    objectName: "miFullScreenType"
                    text: MxGlobal.videoFullScreenType === 1 ? "打开播放器页内全屏" : "关闭播放器页内全屏"
                    onTriggered: MxGlobal.setVideoFullScreenType(MxGlobal.videoFullScreenType === 1 ? 2 : 1)
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "miAbout"
                    text: "关于"
                    icon.source: wnd.iconBase + "about.png"
                    onTriggered: wnd.openAbout()
                }
            }
            Menu {
                title: "联系我们"
                MenuItem {
                    objectName: "miLianxi"
                    text: "联系我们"
                    icon.source: wnd.iconBase + "online.png"
                    onTriggered: wnd.openLianxi()
                }
            }
            Menu {
                title: "播放器"
                MenuItem {
                    objectName: "miPlayer1"
                    text: "播放器1"
                    checkable: true
                    checked: wnd.playerTypeShown === 1
                    onTriggered: {
                        wnd.choosePlayer(1)
                        checked = Qt.binding(function() { return wnd.playerTypeShown === 1 })
                    }
                }
                MenuItem {
                    objectName: "miPlayer2"
                    text: "播放器2"
                    checkable: true
                    checked: wnd.playerTypeShown !== 1
                    onTriggered: {
                        wnd.choosePlayer(2)
                        checked = Qt.binding(function() { return wnd.playerTypeShown !== 1 })
                    }
                }
            }
        }
    }

    Item {
        id: content
        objectName: "mainContent"
        anchors.top: menuStrip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        Image {
            anchors.fill: parent
            source: wnd.imgBase + "WindowBG/PC_bg.png"
            fillMode: Image.PreserveAspectCrop
        }

        StackView {
            id: stack
            objectName: "viewStack"
            anchors.fill: parent
            signal playerTypeChanged(string type)
            readonly property int duration: MxGlobal.mainViewTransitionState === 1 ? 400 : 0

            pushEnter: Transition {
                XAnimator { from: stack.width; to: 0; duration: stack.duration; easing.type: Easing.OutCubic }
            }
            pushExit: Transition {
                XAnimator { from: 0; to: -stack.width; duration: stack.duration; easing.type: Easing.OutCubic }
            }
            popEnter: Transition {
                XAnimator { from: -stack.width; to: 0; duration: stack.duration; easing.type: Easing.OutCubic }
            }
            popExit: Transition {
                XAnimator { from: 0; to: stack.width; duration: stack.duration; easing.type: Easing.OutCubic }
            }
            replaceEnter: Transition {
                XAnimator { from: stack.width; to: 0; duration: stack.duration; easing.type: Easing.OutCubic }
            }
            replaceExit: Transition {
                XAnimator { from: 0; to: -stack.width; duration: stack.duration; easing.type: Easing.OutCubic }
            }
        }

        // In-page full screen of a player.
        Rectangle {
            id: fsLayer
            objectName: "fullScreenLayer"
            anchors.fill: parent
            color: "#808080"
            visible: false
        }
    }

    // Pop-up image over the whole window.
    Item {
        id: popLayer
        objectName: "popImageLayer"
        anchors.fill: parent
        visible: false
        MxShieldPanel {
            anchors.fill: parent
            bgColor: "#66000000"
        }
        Image {
            id: popImage
            objectName: "popImage"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: popClose.top
            anchors.margins: 20
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        Rectangle {
            id: popClose
            objectName: "popImageClose"
            width: 60
            height: 60
            radius: 30
            color: "#209a60"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            Text {
                anchors.centerIn: parent
                text: "X"
                color: "white"
                font.bold: true
                font.pixelSize: 30
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: popLayer.visible = false
            }
        }
    }

    Component.onCompleted: {
        playerTypeShown = MxGlobal.playerType
        stack.push(Qt.resolvedUrl("Views/ViewShengzitongbu.qml"), { "wnd": wnd })
    }
}
