#pragma once

// A file outside every room of browser/: the include check must refuse it.
