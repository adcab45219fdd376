# The company and product names of the Windows version resources. On Windows the settings
# folder is %APPDATA%\<company>\<product>, read back from the running program's resource.
set(PRICE_CHECKER_COMPANY "Zelt")
set(PRICE_CHECKER_PRODUCT "PriceChecker")
set(PRICE_CHECKER_COPYRIGHT "Copyright (C) 2027 ${PRICE_CHECKER_COMPANY}")
# The fourth number of the Windows file versions: the build server's count, 0 for a local build.
set(PRICE_CHECKER_BUILD_NUMBER 0 CACHE STRING "The build's number, the last of the file version")

# pc_version_resource_file(<program name> <file description> <result variable>)
# Writes the version resource of one program into the build folder and names its path.
function(pc_version_resource_file name description result)
  set(pc_description "${description}")
  set(pc_file_name ${name})
  set(pc_patch "${PROJECT_VERSION_PATCH}")
  if("${pc_patch}" STREQUAL "")
    set(pc_patch 0)
  endif()
  set(pc_file_version
      "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${pc_patch}.${PRICE_CHECKER_BUILD_NUMBER}")
  set(pc_icon ${PROJECT_SOURCE_DIR}/packaging/windows/price-checker.ico)
  set(pc_manifest ${PROJECT_SOURCE_DIR}/packaging/windows/price-checker.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  set(${result} ${rc} PARENT_SCOPE)
endfunction()

# pc_add_version_resource(<target> <file description>)
# Gives a Windows program its version resource; does nothing elsewhere.
function(pc_add_version_resource target description)
  if(WIN32)
    pc_version_resource_file(${target} "${description}" rc)
    target_sources(${target} PRIVATE ${rc})
  endif()
endfunction()

# The kiosk's and the admin tool's descriptions, for their targets (and the test programs,
# which carry the kiosk's resource on Windows).
set(PRICE_CHECKER_KIOSK_DESCRIPTION "Price checker kiosk")
set(PRICE_CHECKER_ADMIN_DESCRIPTION "Price checker support tool")
