/*
 * Each draw looks up the current notification panel and overwrites its message text with a number
 * copied at construction; without a panel, or when the message widget is not a guiText, nothing is
 * written.
 */
#include "cTextNotificationControl.h"

#include "cNotification.h"
#include "guiManager.h"
#include "guiText.h"
#include "system/app/cApp.h"

#include <string>

cTextNotificationControl::cTextNotificationControl(int, const int* value) : m_value(value ? *value : 0) {}

void cTextNotificationControl::draw()
{
    cNotification* notification = cApp::getNotification();
    if (!notification)
        return;
    if (auto* message = dynamic_cast<guiText*>(notification->getWidgets().findById(cNotification::kMessageId)))
        message->setText(std::to_wstring(m_value));
}

void cTextNotificationControl::release()
{
    delete this;
}
