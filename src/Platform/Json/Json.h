#pragma once

// The JSON layer in one include: values, and the writer and reader of records by member name.
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Json/JsonWriter.h"
