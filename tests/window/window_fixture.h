#pragma once

#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "ui/form1.h"

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A real window in a scratch folder, its clock stopped, with a stand-in for the person who
// answers the message boxes.
class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->Timer1.setEnabled(false);
        dialog_testing::setScript([this](const dialog_testing::ShownBox &box) {
            boxes.push_back(box);
            return box.type == mtWarning ? mrNo : mrOk;
        });
    }

    void TearDown() override
    {
        dialog_testing::setScript(nullptr);
        Form1 = nullptr;
        form.reset();
    }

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
    std::vector<dialog_testing::ShownBox> boxes;
};
