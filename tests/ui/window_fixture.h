#pragma once

#include "platform/widgets/dialogs.h"
#include "tests/support/stand_ins.h"
#include "tests/support/test_support.h"
#include "ui/form1.h"

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The names of the window's controls, bottom of the stack first.
inline const std::vector<std::string> kCreationOrder = {"Image4", "man1", "man2", "man3", "man4",
    "man5", "man6", "man7", "man8", "man9", "man10", "percent", "ManCount", "TimeCount", "Edit3",
    "spot1", "spot2", "spot3", "spot4", "spot5", "spot6", "score", "outof", "spot8", "spot7",
    "Edit16", "butq", "buta", "butz", "butw", "bute", "butr", "buts", "butd", "butf", "butx",
    "butc", "butv", "butt", "butu", "butg", "butb", "buth", "butn", "butj", "butm", "butk", "buti",
    "buto", "butp", "butl", "buty", "Edit17", "Gleft", "Edit19", "spot9", "spot10", "spot11",
    "Edit2", "time", "Edit23", "toptime", "Edit26", "topGleft", "Edit29", "spot12", "Button27",
    "Button1", "start", "answer", "toptimename", "topGleftName", "MediaPlayer1", "Button2",
    "Csound", "Cwait", "Lleft", "BHelp", "BAbout", "Edit1", "Winrow", "Edit5", "topWinrow",
    "topWinrowName", "About"};

inline std::vector<std::string> tabOrder()
{
    std::vector<std::string> order(kCreationOrder.begin() + 14, kCreationOrder.end() - 1);
    order.insert(std::find(order.begin(), order.end(), "Edit1"), "About");
    return order;
}

inline std::string nameOf(const QWidget *widget)
{
    return widget ? widget->objectName().toStdString() : std::string("(none)");
}

// A real window in a scratch folder, its clock stopped, with a stand-in for the person who
// answers the message boxes.
class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        form->Timer1.setEnabled(false);
    }

    void TearDown() override { form.reset(); }

    QWidget *window() const { return form->widget(); }

    void show()
    {
        form->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    // The control a click at this client point lands on.
    QWidget *controlAt(QPoint point) const
    {
        QWidget *hit = window()->childAt(point);
        while (hit && hit->parentWidget() != window())
            hit = hit->parentWidget();
        return hit;
    }

    // Clicks go in through the window, which hands them to whatever lies on top there.
    void clickAt(QPoint point)
    {
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, point);
    }
    void doubleClickAt(QPoint point)
    {
        QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, point);
    }
    static QPoint centreOf(const TControl &control)
    {
        return control.widget()->geometry().center();
    }

    ScratchDir dir;
    std::unique_ptr<TForm1> form;
    std::vector<SeenBox> boxes;
    ScriptedPerson person{[this](const SeenBox &box) {
        boxes.push_back(box);
        return box.type == mtWarning ? mrNo : mrOk;
    }};
};
