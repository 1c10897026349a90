#pragma once

#include <zip.h>

// The functions of libzip the program calls, each once.
#define TARVELLA_ZIP_FUNCTIONS(F) \
    F(zip_close) \
    F(zip_discard) \
    F(zip_error_code_system) \
    F(zip_error_fini) \
    F(zip_error_init_with_code) \
    F(zip_error_strerror) \
    F(zip_fclose) \
    F(zip_file_add) \
    F(zip_file_strerror) \
    F(zip_fopen_index) \
    F(zip_fread) \
    F(zip_get_error) \
    F(zip_get_name) \
    F(zip_get_num_entries) \
    F(zip_open) \
    F(zip_set_file_compression) \
    F(zip_source_buffer) \
    F(zip_source_free) \
    F(zip_stat_index) \
    F(zip_stat_init) \
    F(zip_strerror)

// libzip, loaded when the first question pack is read or written rather than
// with the program, which would otherwise load it and what it brings
// (libcrypto, libbz2) at every start. Each member is libzip's function of
// that name.
struct ZipLibrary
{
#define TARVELLA_MEMBER(name) decltype(&::name) name = nullptr;
    TARVELLA_ZIP_FUNCTIONS(TARVELLA_MEMBER)
#undef TARVELLA_MEMBER
};

// The loaded library. Raises DataError, saying which package to install, when
// libzip cannot be loaded; then every later call tries again.
const ZipLibrary &zipLibrary();

// A libzip function by its name: ZIP(zip_open)(path, flags, &code).
#define ZIP(name) (zipLibrary().name)
