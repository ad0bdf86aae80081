// Everything of the class-library core in one include.
#pragma once

#include "Archive.h"
#include "CString.h"
#include "CodePage.h"
#include "Collections.h"
#include "DateTime.h"
#include "Exception.h"
#include "File.h"
#include "Object.h"
#include "Path.h"
#include "Profile.h"
#include "Types.h"
