/*
 * Passes on the first press of a click series and swallows those counted after it.
 */
#include "MVTokenField.h"

void MVTokenField::mousePressEvent(QMouseEvent *e)
{
    if (m_clicks.press(e) > 1) {
        e->accept();
        return;
    }
    cocoa::TokenField::mousePressEvent(e);
}

#include "moc_MVTokenField.cpp"
