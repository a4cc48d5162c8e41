/*
 * Hides the credits dialog itself once the base update reports a click.
 */
#include "cCredits.h"

cCredits::cCredits() : cDialog("mainmenu/credits.xml") {}

bool cCredits::update(float dt)
{
    if (!cDialog::update(dt))
        return false;
    show(false);
    return true;
}
