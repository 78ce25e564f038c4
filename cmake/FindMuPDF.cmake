# Finds Debian's MuPDF (libmupdf-dev): libmupdf plus libmupdf-third and the
# system libraries the Debian build links against.
find_path(MuPDF_INCLUDE_DIR mupdf/fitz.h)
find_library(MuPDF_LIBRARY NAMES mupdf)
find_library(MuPDF_THIRD_LIBRARY NAMES mupdf-third)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MuPDF REQUIRED_VARS MuPDF_LIBRARY MuPDF_INCLUDE_DIR)

if(MuPDF_FOUND AND NOT TARGET MuPDF::MuPDF)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MUPDF_DEPS REQUIRED IMPORTED_TARGET
      freetype2 harfbuzz libopenjp2 zlib libjpeg jbig2dec gumbo libpng16 libbrotlidec)
  find_library(MUJS_LIBRARY NAMES mujs REQUIRED)
  add_library(MuPDF::MuPDF INTERFACE IMPORTED)
  set(_libs "${MuPDF_LIBRARY}")
  if(MuPDF_THIRD_LIBRARY)
    list(APPEND _libs "${MuPDF_THIRD_LIBRARY}")
  endif()
  list(APPEND _libs PkgConfig::MUPDF_DEPS "${MUJS_LIBRARY}" m)
  set_target_properties(MuPDF::MuPDF PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${MuPDF_INCLUDE_DIR}"
      INTERFACE_LINK_LIBRARIES "${_libs}")
endif()
