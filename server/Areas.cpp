// Every area of the stand-in server registers its commands and tables here, one line each.
#include "server/core/Commands.h"

namespace server {

void registerAreas(ServerSetup&) {}

}  // namespace server
