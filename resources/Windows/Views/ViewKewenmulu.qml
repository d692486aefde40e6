import QtQuick 2.15
import QtQuick.Controls 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

Item {
    id: page
    objectName: "ViewKewenmulu"
    property var wnd
    property bool loaded: false

    readonly property string imgBase: "qrc:/Resources/Themes/Images/"

    CRTOViewKewenmulu {
        id: ctl
        objectName: "ctlKewenmulu"
        wndMain: page.wnd
        onMuluLChanged: busy.hide()
    }

    StackView.onActivated: {
        if (loaded)
            return
        loaded = true
        busy.show()
        ctl.loadMulu()
    }

    Image {
        anchors.fill: parent
        source: page.imgBase + "WindowBG/view_Shengzitongbu_kewenmulu_bg.png"
        fillMode: Image.PreserveAspectCrop
    }

    Image {
        id: bookTitle
        objectName: "bookTitleImage"
        x: 30
        y: 20
        width: 240
        height: 70
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        visible: ctl.nianji > 0 && ctl.sxc > 0
        source: visible ? ThemeOpts.sFM(page.imgBase + "Icons/Shengzitongbu/{0}{1}.png", ctl.nianji, ctl.sxc) : ""
    }

    Component {
        id: lessonDelegate
        Item {
            id: row
            objectName: ListView.view.objectName + "_" + index
            width: ListView.view.width
            height: 52
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: "#dee2e6"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 32
                text: modelData.KEWEN
                elide: Text.ElideRight
                font.pixelSize: 22
                color: mouse.containsMouse ? ThemeValues.colorDanger : ThemeValues.colorGray700
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: ctl.openShengzi(modelData)
            }
        }
    }

    Row {
        x: 60
        y: 110
        width: parent.width - 120
        height: parent.height - 190
        spacing: 40
        ListView {
            id: listL
            objectName: "muluL"
            width: (parent.width - parent.spacing) / 2
            height: parent.height
            clip: true
            model: ctl.muluL
            delegate: lessonDelegate
            ScrollBar.vertical: ScrollBar {}
        }
        ListView {
            id: listR
            objectName: "muluR"
            width: (parent.width - parent.spacing) / 2
            height: parent.height
            clip: true
            model: ctl.muluR
            delegate: lessonDelegate
            ScrollBar.vertical: ScrollBar {}
        }
    }

    MxImageButton {
        objectName: "btnMuluBack"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 110
        height: 46
        imageNormal: page.imgBase + "Buttons/bt.png"
        imageHover: page.imgBase + "Buttons/bt1.png"
        onClicked: ctl.closeMulu()
    }

    MxOptShield {
        id: busy
        anchors.fill: parent
        shieldBGColor: "transparent"
    }
}
