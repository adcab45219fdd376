# The company and product names of the Windows version resources. On Windows the settings
# folder is %APPDATA%\<company>\<product>, read back from the running program's resource.
set(PRICE_CHECKER_COMPANY "Zelt")
set(PRICE_CHECKER_PRODUCT "PriceChecker")

# pc_version_resource_file(<program name> <file description> <result variable>)
# Writes the version resource of one program into the build folder and names its path.
function(pc_version_resource_file name description result)
  set(pc_description "${description}")
  set(pc_file_name ${name})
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
