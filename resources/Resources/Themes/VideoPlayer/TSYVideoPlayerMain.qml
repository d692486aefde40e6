import QtQuick 2.15
import QtQml 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtAV 1.7
import Tessaly.Cbe 1.0
import Themes 1.0

// The cached video player: plays "mxpb://" addresses online or, when cached and still current,
// the cache file; caches on request; full screen through the page or a window of its own.
FocusScope {
    id: root

    property url source
    property url screenCAPUrl
    property var fullScreenCB: null
    property bool isFullScreen: false
    property bool autoLoad: true
    property bool autoPlay: false
    property color controlPanelBGColor: "#fff4be"
    property alias border: frame.border
    property alias playbackState: player.playbackState
    property alias controlPanelAnchors: controlPanel.anchors

    // Internals, visible to tests.
    property alias mediaPlayer: player
    property alias nativePlayer: cppPlayer
    property string givenSource: ""
    property bool mediaValid: false
    property bool caching: false
    property bool waitingNotify: false
    property var pendingSource: undefined
    property bool pendingPlay: false
    property bool applying: false
    property Item oldParent: null
    readonly property string imgBase: "qrc:/Resources/Themes/Images/Buttons/VideoPlayer/"

    function play() {
        if (waitingNotify || pendingSource !== undefined) {
            pendingPlay = true
            return
        }
        if (!mediaValid)
            return
        player.play()
    }
    function stop() { pendingPlay = false; player.stop() }
    function pause() { if (player.playbackState === MediaPlayer.PlayingState) player.pause() }
    function resume() { if (player.playbackState === MediaPlayer.PausedState) player.play() }
    function togglePlay() {
        if (player.playbackState === MediaPlayer.PlayingState)
            player.pause()
        else
            play()
    }

    function isEndState() {
        var s = player.status
        return player.playbackState === MediaPlayer.StoppedState || s === MediaPlayer.NoMedia
                || s === MediaPlayer.Stalled || s === MediaPlayer.EndOfMedia
                || s === MediaPlayer.InvalidMedia || s === MediaPlayer.UnknownStatus
    }

    function setPlayerSource(s, noStop) {
        mediaValid = true
        if (!noStop)
            player.stop()
        if (isEndState()) {
            pendingSource = undefined
            player.source = s
            if (pendingPlay || autoPlay) {
                pendingPlay = false
                player.play()
            }
        } else {
            pendingSource = s
        }
    }

    function applySource(noStop) {
        if (applying)
            return
        applying = true
        var s = String(root.source).trim()
        givenSource = s
        ThemeOpts.log("<<<<< applySource {0}", s)
        if (s === "") {
            mediaValid = false
            applying = false
            return
        }
        cppPlayer.cancelCacheDownload()
        var now = cppPlayer.getCacheVideoPath(s)
        if (now === "") {
            waitingNotify = true
            ThemeOpts.log("等待通知")
        } else {
            waitingNotify = false
            setPlayerSource(now, noStop)
        }
        applying = false
    }

    function playerStoped() {
        if (pendingSource !== undefined) {
            var s = pendingSource
            pendingSource = undefined
            player.source = s
            if (pendingPlay) {
                pendingPlay = false
                player.play()
            }
            return
        }
        if (pendingPlay) {
            pendingPlay = false
            player.play()
            return
        }
        if (player.status === MediaPlayer.InvalidMedia) {
            if (cppPlayer.videoType === 2) {
                cppPlayer.removeCache(player.source)
                ThemeOpts.alertNotify(root, "切换到在线视频...")
                player.source = givenSource
                player.play()
            } else {
                mediaValid = false
            }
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

    function changeVolume(d) { player.volume = Math.max(0, Math.min(1, Math.round((player.volume + d) * 10) / 10)) }
    function seekBy(ms) {
        if (player.playbackState !== MediaPlayer.PlayingState)
            return
        player.seek(Math.max(0, Math.min(player.duration, player.position + ms)))
    }

    function startCache() {
        if (givenSource === "") {
            ThemeOpts.alertNotify(root, "请稍候...")
            return
        }
        if (cppPlayer.cacheVideo(givenSource) === 1)
            return
        caching = true
        player.stop()
    }

    onSourceChanged: applySource(false)
    onParentChanged: {
        if (typeof fullScreenCB !== "function")
            isFullScreen = !!(parent && parent.objectName === cppPlayer.tag)
        forceActiveFocus()
    }
    Component.onCompleted: if (String(source) !== "") applySource(false)

    focus: true
    activeFocusOnTab: true
    Keys.enabled: !caching
    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_Space: togglePlay(); break
        case Qt.Key_Enter:
        case Qt.Key_Return: enterFullScreen(); break
        case Qt.Key_Escape: leaveFullScreen(); break
        case Qt.Key_Up: changeVolume(0.2); break
        case Qt.Key_Down: changeVolume(-0.2); break
        case Qt.Key_Delete: player.muted = !player.muted; break
        case Qt.Key_Left: seekBy(-5000); break
        case Qt.Key_Right: seekBy(5000); break
        default: return
        }
        event.accepted = true
    }

    CRTOTSYVideoPlayer {
        id: cppPlayer
        onStateNotify: {
            switch (id) {
            case CRTOTSYVideoPlayer.NT_CacheReady:
                waitingNotify = false
                mediaValid = true
                player.stop()
                pendingSource = undefined
                player.source = oRet
                pendingPlay = false
                player.play()
                break
            case CRTOTSYVideoPlayer.NT_CacheVideoFinish:
                caching = false
                if (ThemeOpts.isOKOrCancel(nRet) === 0) {
                    player.stop()
                    player.source = "mxfs://" + oRet
                    player.play()
                } else if (nRet !== -1002) {
                    MxGlobal.messageBox(root.Window.window, oRet, MxGlobal.AlertError)
                }
                break
            }
        }
    }

    MediaPlayer {
        id: player
        autoLoad: root.autoLoad
        autoPlay: false
        volume: 0.7
        loops: 1
        onStopped: root.playerStoped()
        onStatusChanged: {
            if (status === MediaPlayer.Stalled) {
                ThemeOpts.log("MediaPlayer.Stalled 手动启动 playerStoped")
                root.playerStoped()
            } else if (status === MediaPlayer.InvalidMedia && playbackState === MediaPlayer.StoppedState) {
                root.playerStoped()
            }
        }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        color: "black"
        border.width: 0

        VideoOutput2 {
            id: output
            anchors.fill: parent
            anchors.bottomMargin: controlPanel.visible && !root.isFullScreen ? controlPanel.height : 0
            source: player
            fillMode: VideoOutput2.PreserveAspectFit
        }

        Image {
            anchors.fill: output
            fillMode: Image.PreserveAspectFit
            source: root.screenCAPUrl
            visible: root.mediaValid && player.playbackState === MediaPlayer.StoppedState && !root.caching
        }

        MouseArea {
            id: videoMouse
            anchors.fill: output
            enabled: !root.caching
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
            visible: root.mediaValid && player.playbackState !== MediaPlayer.PlayingState && !root.caching
                     && !busy.running
            enabled: !root.caching
            onClicked: { root.forceActiveFocus(); root.play() }
        }

        Column {
            anchors.centerIn: output
            spacing: 6
            visible: busy.running
            BusyIndicator { id: busy; anchors.horizontalCenter: parent.horizontalCenter
                running: root.mediaValid && (root.waitingNotify || player.status === MediaPlayer.Loading
                         || (player.status === MediaPlayer.Buffering && player.playbackState === MediaPlayer.PlayingState)) }
            Text { text: "加载中..."; color: "white"; font.pixelSize: ThemeValues.sizeFont }
        }

        TextField {
            anchors { top: parent.top; left: parent.left; right: parent.right; margins: 4 }
            visible: MxGlobal.nGodMode === 1
            readOnly: true
            selectByMouse: true
            text: String(player.source)
            opacity: 0.8
        }

        // Caching panel: progress and cancel.
        Rectangle {
            id: cachePanel
            anchors.centerIn: output
            width: Math.min(parent.width * 0.8, 420); height: 64
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.75)
            visible: root.caching
            Text {
                anchors { left: parent.left; top: parent.top; margins: 8 }
                color: "white"
                text: "正在缓存视频..." + (cppPlayer.m_downloadSize > 0
                      ? Math.floor(Math.min(1, cppPlayer.m_downloadedSize / cppPlayer.m_downloadSize) * 100) + "%" : "")
                font.pixelSize: ThemeValues.sizeFont
            }
            ProgressBar {
                id: cacheProgress
                anchors { left: parent.left; right: cancelBtn.left; bottom: parent.bottom; margins: 10 }
                from: 0; to: 1
                value: cppPlayer.m_downloadedSize >= cppPlayer.m_downloadSize ? 1
                       : cppPlayer.m_downloadedSize / Math.max(1, cppPlayer.m_downloadSize)
            }
            MxImageButton {
                id: cancelBtn
                anchors { right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                width: 28; height: 28
                imageNormal: "qrc:/Resources/Themes/Images/Buttons/y_xicon_shanchu_n.png"
                onClicked: cppPlayer.cancelCacheDownload()
            }
        }
    }

    Rectangle {
        id: controlPanel
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 40
        color: root.controlPanelBGColor
        enabled: !root.caching
        opacity: enabled ? 1 : 0.5

        Row {
            id: leftButtons
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 6
            MxImageButton {
                width: 28; height: 28
                imageNormal: root.imgBase + (player.playbackState === MediaPlayer.PlayingState ? "Stop.png" : "Play.png")
                onClicked: { root.forceActiveFocus(); root.togglePlay() }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: ThemeValues.sizeFont090
                color: ThemeValues.colorTSYGray
                text: ThemeOpts.timeSpan(player.playbackState === MediaPlayer.StoppedState ? 0 : player.position)
                      + "/" + ThemeOpts.timeSpan(player.duration)
            }
        }

        Slider {
            id: progress
            anchors { left: leftButtons.right; right: rightButtons.left; margins: 8; verticalCenter: parent.verticalCenter }
            from: 0; to: 1
            enabled: player.duration > 0
            property color barColor: cppPlayer.videoType === 2 ? "#3a68a6" : ThemeValues.colorTSYGreen
            Binding on value {
                when: !progress.pressed
                value: player.duration > 0 ? player.position / player.duration : 0
                restoreMode: Binding.RestoreNone
            }
            onPressedChanged: if (!pressed) player.seek(Math.round(value * player.duration))
            background: Rectangle {
                x: progress.leftPadding; y: progress.topPadding + progress.availableHeight / 2 - height / 2
                width: progress.availableWidth; height: 4; radius: 2
                color: ThemeValues.colorGray300
                Rectangle { width: progress.visualPosition * parent.width; height: parent.height; radius: 2; color: progress.barColor }
            }
        }

        Row {
            id: rightButtons
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 6
            MxImageButton {
                width: 28; height: 28
                imageNormal: root.imgBase + "btn_dn_n.png"
                visible: MxGlobal.userInfo.videoCache === 1 && !root.isFullScreen && cppPlayer.videoType !== 2
                onClicked: root.startCache()
            }
            MxImageButton {
                width: 28; height: 28
                imageNormal: root.imgBase + (player.loops === MediaPlayer.Infinite ? "recycle_until.png" : "recycle_once.png")
                onClicked: player.loops = player.loops === MediaPlayer.Infinite ? 1 : MediaPlayer.Infinite
            }
            MxImageButton {
                width: 28; height: 28
                imageNormal: root.imgBase + (player.muted || player.volume === 0 ? "volume_close.png" : "volume_open.png")
                onClicked: player.muted = !player.muted
            }
            Slider {
                id: volumeSlider
                width: 80
                anchors.verticalCenter: parent.verticalCenter
                from: 0; to: 1
                value: player.volume
                onMoved: player.volume = value
            }
            MxImageButton {
                width: 28; height: 28
                imageNormal: root.imgBase + (root.isFullScreen ? "fullscreen_exit.png" : "fullscreen.png")
                onClicked: root.toggleFullScreen()
            }
        }
    }
}
