import QtQuick 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

// Title bar of the small dialogs: title on the left, close button on the right.
Rectangle {
    id: bar

    property alias text: titleText.text
    property alias closeEnabled: btnClose.enabled
    signal closeClicked()

    height: 58
    radius: 5
    color: "#09bdb1"

    Rectangle {
        // squares the lower corners
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 5
        color: parent.color
    }

    Text {
        id: titleText
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        color: "white"
        font.bold: true
        font.pixelSize: 18
    }

    MxImageButton {
        id: btnClose
        objectName: "btnClose"
        MxWindow.hitTestVisible: true
        width: 30
        height: 30
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.top: parent.top
        anchors.topMargin: 5
        imageNormal: "qrc:/Resources/Themes/Images/Buttons/icon_delete_n.png"
        imageHover: "qrc:/Resources/Themes/Images/Buttons/icon_delete_h.png"
        cursorShape: Qt.PointingHandCursor
        onClicked: bar.closeClicked()
    }
}
