import QtQuick 2.15
import QtQml 2.15
import QtQuick.Controls 2.15
import VLCQt 1.1
import Tessaly.Cbe 1.0
import Themes 1.0

// The second video player, over libVLC: plays the plain http address, no cache.
FocusScope {
    id: root

    property url source: "_NO_VIDEO_"
    property url screenCAPUrl
    property var fullScreenCB: null
    property bool isFullScreen: false
    property bool autoPlay: false
    property bool collapseCtrlBar: isFullScreen
    property color controlPanelBGColor: "#fff4be"
    property alias border: frame.border
    property alias playState: vlc.state

    // Internals, visible to tests.
    property alias vlcPlayer: vlc
    property alias nativePlayer: cppPlayer
    property bool mediaValid: false
    property var pendingUrl: undefined
    property bool pendingPlay: false
    property int playType: 1          // 1 once, 2 endless
    property Item oldParent: null
    readonly property string imgBase: "qrc:/Resources/Themes/Images/Buttons/VideoPlayer/"

    function play() {
        if (pendingUrl !== undefined) {
            pendingPlay = true
            return
        }
        if (!mediaValid)
            return
        vlc.play()   // an ended input is reloaded by the player first
    }
    function pause() { if (vlc.state === VlcPlayer.Playing) vlc.pause() }
    function resume() { if (vlc.state === VlcPlayer.Paused) vlc.resume() }
    function stop() { pendingPlay = false; vlc.stop() }
    function togglePlay() {
        if (vlc.state === VlcPlayer.Playing)
            vlc.pause()
        else if (vlc.state === VlcPlayer.Paused)
            vlc.resume()
        else
            play()
    }

    function isStoppedState(s) {
        return s === VlcPlayer.Idle || s === VlcPlayer.Stopped || s === VlcPlayer.Ended || s === VlcPlayer.Error
    }

    function applySource(noStop) {
        if (!noStop)
            vlc.stop()
        var s = String(root.source).trim()
        ThemeOpts.log("<<<<< applySource {0}", s)
        if (s === "" || s === "_NO_VIDEO_") {
            ThemeOpts.log("空 url")
            mediaValid = false
            return
        }
        mediaValid = true
        if (isStoppedState(vlc.state)) {
            pendingUrl = undefined
            vlc.url = s
            if (pendingPlay || autoPlay) {
                pendingPlay = false
                vlc.play()
            }
        } else {
            pendingUrl = s
        }
    }

    function playerStoped() {
        if (pendingUrl === undefined)
            return
        var s = pendingUrl
        pendingUrl = undefined
        vlc.url = s
        if (pendingPlay) {
            pendingPlay = false
            vlc.play()
        }
    }

    function enterFullScreen() {
        if (isFullScreen)
            return
        if (typeof fullScreenCB === "function") {
            oldParent = root.parent
            fullScreenCB(1, root, oldParent)
            isFullScreen = true
        } else {
            cppPlayer.fullScreen(root)
        }
    }
    function leaveFullScreen() {
        if (!isFullScreen)
            return
        if (typeof fullScreenCB === "function") {
            fullScreenCB(0, root, oldParent)
            isFullScreen = false
        } else {
            cppPlayer.closeFullScreen()
        }
    }
    function toggleFullScreen() { if (isFullScreen) leaveFullScreen(); else enterFullScreen() }

    function changeVolume(d) { vlc.volume = Math.max(0, Math.min(100, vlc.volume + d)) }
    function seekBy(ms) {
        if (vlc.state !== VlcPlayer.Playing)
            return
        vlc.time = Math.max(0, Math.min(vlc.length, vlc.time + ms))
    }

    onSourceChanged: applySource(false)
    onParentChanged: {
        if (typeof fullScreenCB !== "function")
            isFullScreen = !!(parent && parent.objectName === cppPlayer.tag)
        forceActiveFocus()
    }

    focus: true
    activeFocusOnTab: true
    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_Space: togglePlay(); break
        case Qt.Key_Enter:
        case Qt.Key_Return: enterFullScreen(); break
        case Qt.Key_Escape: leaveFullScreen(); break
        case Qt.Key_Up: changeVolume(20); break
        case Qt.Key_Down: changeVolume(-20); break
        case Qt.Key_Delete: vlc.volume = vlc.volume === 0 ? 100 : 0; break
        case Qt.Key_Left: seekBy(-1000); break
        case Qt.Key_Right: seekBy(1000); break
        default: return
        }
        event.accepted = true
    }

    CRTOTSYVLCVideoPlayer { id: cppPlayer }

    VlcPlayer {
        id: vlc
        logLevel: VlcPlayer.DebugLevel
        autoplay: false
        volume: 80
        onStateChanged: {
            ThemeOpts.log("VlcPlayer state {0} volume {1} position {2} length {3}", state, volume, position, length)
            switch (state) {
            case VlcPlayer.Opening:
                root.mediaValid = true
                break
            case VlcPlayer.Ended:
                if (root.playType === 2)
                    root.togglePlay()
                break
            case VlcPlayer.Stopped:
                root.playerStoped()
                break
            case VlcPlayer.Idle:
            case VlcPlayer.Error:
                ThemeOpts.log("手动启动 playerStoped")
                root.playerStoped()
                break
            }
        }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        color: "black"
        border.width: 0

        VlcVideoOutput {
            id: output
            anchors.fill: parent
            anchors.bottomMargin: root.collapseCtrlBar ? 0 : controlPanel.height
            source: vlc
            fillMode: VlcVideoOutput.PreserveAspectFit
        }

        Image {
            anchors.fill: output
            fillMode: Image.PreserveAspectFit
            source: root.screenCAPUrl
            visible: root.mediaValid && vlc.state === VlcPlayer.Ended
        }

        MouseArea {
            id: videoMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: root.isFullScreen && cursorTimer.hidden ? Qt.BlankCursor : Qt.ArrowCursor
            property int clicks: 0
            onClicked: {
                root.forceActiveFocus()
                clicks++
                if (clicks === 1) {
                    clickTimer.restart()
                } else {
                    clickTimer.stop()
                    clicks = 0
                    root.toggleFullScreen()
                }
            }
            onPositionChanged: cursorTimer.wake()
            Timer {
                id: clickTimer
                interval: 200
                onTriggered: { videoMouse.clicks = 0; root.togglePlay() }
            }
            Timer {
                id: cursorTimer
                property bool hidden: false
                interval: 3000
                running: root.isFullScreen
                onTriggered: hidden = true
                function wake() { hidden = false; if (root.isFullScreen) restart() }
            }
        }

        MxImageButton {
            anchors.centerIn: output
            width: 72; height: 72
            imageNormal: root.imgBase + "play_big.png"
            visible: root.mediaValid && (vlc.state === VlcPlayer.Stopped || vlc.state === VlcPlayer.Paused
                                         || vlc.state === VlcPlayer.Ended || vlc.state === VlcPlayer.Idle)
            onClicked: { root.forceActiveFocus(); root.play() }
        }

        Column {
            anchors.centerIn: output
            spacing: 6
            visible: vlc.state === VlcPlayer.Opening || vlc.state === VlcPlayer.Buffering
            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
            Text { text: vlc.state === VlcPlayer.Opening ? "加载中..." : "缓冲中..."; color: "white"; font.pixelSize: ThemeValues.sizeFont }
        }

        TextField {
            anchors { top: parent.top; left: parent.left; right: parent.right; margins: 4 }
            visible: MxGlobal.nGodMode === 1
            readOnly: true
            selectByMouse: true
            text: vlc.url
            opacity: 0.8
        }
    }

    // In full screen the bar shows while the mouse is over its area (80 pixels above it included).
    MouseArea {
        id: barHover
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: controlPanel.height + 80
        hoverEnabled: root.collapseCtrlBar
        acceptedButtons: Qt.NoButton
        visible: root.collapseCtrlBar
        onPositionChanged: cursorTimer.wake()
    }

    Rectangle {
        id: controlPanel
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 40
        color: root.controlPanelBGColor
        visible: !root.collapseCtrlBar || barHover.containsMouse

        Row {
            id: leftButtons
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 6
            MxImageButton {
                width: 28; height: 28
                imageNormal: root.imgBase + (vlc.state === VlcPlayer.Playing ? "Stop.png" : "Play.png")
                onClicked: { root.forceActiveFocus(); root.togglePlay() }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: ThemeValues.sizeFont090
                color: ThemeValues.colorTSYGray
                text: ThemeOpts.timeSpan(vlc.state === VlcPlayer.Stopped ? 0 : vlc.time) + "/" + ThemeOpts.timeSpan(vlc.length)
            }
        }

        Slider {
            id: progress
            anchors { left: leftButtons.right; right: rightButtons.left; margins: 8; verticalCenter: parent.verticalCenter }
            from: 0; to: 1
            Binding on value {
                when: !progress.pressed
                value: vlc.position
                restoreMode: Binding.RestoreNone
            }
            onPressedChanged: if (!pressed) vlc.position = value
        }

        Row {
            id: rightButtons
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 6
            MxImageButton {
                width: 28; height: 28
                imageNormal: root.imgBase + (root.playType === 2 ? "recycle_until.png" : "recycle_once.png")
                onClicked: root.playType = root.playType === 2 ? 1 : 2
            }
            MxImageButton {
                width: 28; height: 28
                imageNormal: root.imgBase + (vlc.volume === 0 ? "volume_close.png" : "volume_open.png")
                onClicked: vlc.volume = vlc.volume === 0 ? 100 : 0
            }
            Slider {
                width: 80
                anchors.verticalCenter: parent.verticalCenter
                from: 0; to: 100
                value: vlc.volume
                onMoved: vlc.volume = Math.round(value)
            }
            MxImageButton {
                width: 28; height: 28
                imageNormal: root.imgBase + (root.isFullScreen ? "fullscreen_exit.png" : "fullscreen.png")
                onClicked: root.toggleFullScreen()
            }
        }
    }
}
