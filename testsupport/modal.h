#pragma once
// Driving a modal dialog from a test: whenModal<T>(f) runs f on the dialog
// of type T as soon as it is the active modal window. A dialog that does
// not come up within the time fails the test, and whatever modal window is
// up instead is closed, so the test ends rather than hangs.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace rk::test {

template <class T> void whenModal(std::function<void(T*)> f, int timeoutMs = 5000)
{
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [f, since, timeoutMs, poll] {
        if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            *poll = nullptr; // ends the cycle of the shared pointer
            f(dialog);
            return;
        }
        if (since->elapsed() > timeoutMs) {
            ADD_FAILURE() << "The expected dialog did not come up";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace rk::test
