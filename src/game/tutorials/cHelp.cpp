/*
 * Passes the layout path to cDialog and adds no behaviour.
 */
#include "cHelp.h"

cHelp::cHelp() : cDialog(kFile) {}
