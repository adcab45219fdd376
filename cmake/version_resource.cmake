# The company and product names of the Windows version resources. On Windows the settings
# folder is %APPDATA%\<company>\<product>, read back from the running program's resource.
set(PRICE_CHECKER_COMPANY "Zelt")
set(PRICE_CHECKER_PRODUCT "PriceChecker")

# pc_add_version_resource(<target> <file description>)
# Gives a Windows program its version resource; does nothing elsewhere.
function(pc_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(pc_description ${description})
  set(pc_file_name ${target})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
