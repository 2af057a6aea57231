/*
 * Gives the consent key and the connection flag their starting values.
 */
#include "core/AppData.h"

namespace beadloom {

std::string AppData::GDPRAccepted = "gdprAccepted";
constinit bool AppData::connectedToInternet = false;

} // namespace beadloom
