#include "SectionsFixture.h"
