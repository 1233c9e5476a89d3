// The dialog-template reader on arbitrary bytes: a template or nothing.
#include <cstddef>
#include <cstdint>

#include "dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    user::ParseDialogTemplate(data, size);
    return 0;
}
