import QtQuick 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

// The video player a page shows: the cached player when MxGlobal.playerType is 1, else the
// libVLC player. Forwards the common properties and functions.
Item {
    id: root

    property url source
    property url screenCAPUrl
    property var fullScreenCB: null
    property bool autoPlay: false
    property color controlPanelBGColor: "#fff4be"
    readonly property Item player: loader.item
    readonly property bool isFullScreen: loader.item ? loader.item.isFullScreen : false

    function play() { if (loader.item) loader.item.play() }
    function stop() { if (loader.item) loader.item.stop() }
    function pause() { if (loader.item) loader.item.pause() }
    function resume() { if (loader.item) loader.item.resume() }

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
        sourceComponent: MxGlobal.playerType === 1 ? mainPlayer : vlcPlayer
    }

    Component {
        id: mainPlayer
        TSYVideoPlayerMain {
            source: root.source
            screenCAPUrl: root.screenCAPUrl
            fullScreenCB: root.fullScreenCB
            autoPlay: root.autoPlay
            controlPanelBGColor: root.controlPanelBGColor
        }
    }
    Component {
        id: vlcPlayer
        TSYVLCVideoPlayer {
            source: root.source
            screenCAPUrl: root.screenCAPUrl
            fullScreenCB: root.fullScreenCB
            autoPlay: root.autoPlay
            controlPanelBGColor: root.controlPanelBGColor
        }
    }
}
