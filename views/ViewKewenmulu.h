#pragma once

#include <QList>

#include "views/KewenmuluItem.h"
#include "views/ViewBase.h"

class MaterialsParam;
class WebApiMaterials;

// Lesson catalogue of one book, in two columns.
class ViewKewenmulu : public ViewBase
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> muluL READ muluL NOTIFY muluChanged)
    Q_PROPERTY(QList<QObject*> muluR READ muluR NOTIFY muluChanged)
    Q_PROPERTY(int nianji READ nianji NOTIFY nianjiChanged)
    Q_PROPERTY(int sxc READ sxc NOTIFY sxcChanged)

public:
    enum NotifyType { NT_LoadMulu = 0 };
    Q_ENUM(NotifyType)

    explicit ViewKewenmulu(QObject* parent = nullptr);
    ~ViewKewenmulu() override;

    QList<QObject*> muluL() const;
    QList<QObject*> muluR() const;
    const QList<KewenmuluItem*>& itemsL() const { return m_muluL; }
    const QList<KewenmuluItem*>& itemsR() const { return m_muluR; }
    int nianji() const;
    int sxc() const;
    bool hasParam() const { return m_param != nullptr; }

    Q_INVOKABLE void loadMulu();
    Q_INVOKABLE void openShengzi(KewenmuluItem* kewen);
    Q_INVOKABLE void closeMulu();

    // Replaces both columns by the lessons in order (the view takes them over): the first
    // ceil(n/2) go left, the rest right. Emits muluChanged and stateNotify(NT_LoadMulu, 0).
    void fillMulu(const QList<KewenmuluItem*>& lessons);

signals:
    void muluChanged();
    void nianjiChanged();
    void sxcChanged();

protected:
    void onWndMainSet(WndMain* wnd) override;

private:
    void clearMulu();
    void goBack();

    MaterialsParam* m_param = nullptr;
    WebApiMaterials* m_api = nullptr;
    QList<KewenmuluItem*> m_muluL;
    QList<KewenmuluItem*> m_muluR;
};
