// Operator input for widget tests: a press and its release, as a real key or mouse gives.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace rkx::test {

inline void PressKey(QWidget* widget, Qt::Key key,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyPress(widget, key, modifiers);
    QTest::keyRelease(widget, key, modifiers);
}

inline void PressMouse(QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers modifiers = {}, QPoint at = QPoint()) {
    QTest::mousePress(widget, button, modifiers, at);
    QTest::mouseRelease(widget, button, modifiers, at);
}

}  // namespace rkx::test
