/*
 * Pairs an error number with the system's own sentence for it.
 */
#include "explorer/fileops/file_op_error.h"

#include <system_error>

FileOpError FileOpError::system(int code)
{
    return {QString::fromStdString(std::system_category().message(code)), code};
}
