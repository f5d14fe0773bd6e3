cmake_minimum_required(VERSION 3.25)

# Reads the project's include lines and fails when a folder includes a folder
# above it or beside it in the layer order, when the folders include one
# another in a cycle, or when files include one another in a cycle, inside a
# folder too. The rooms of browser/ ("browser/<room>") are folders of their
# own, in an order of their own inside browser/'s layer, and browser/ itself
# holds no sources.
#   cmake -DSOURCE_DIR=<sources> -P tools/check_includes.cmake

# From the bottom up; folders in one entry (joined by ",") may not include each other.
set(layers "platform,res,launch" "identity" "config,report"
    "browser/engine,browser/agency_sites,browser/load_errors" "browser/window,browser/view_tools"
    "browser/downloads,browser/site_requests" "browser/page" "browser/main_window" "app")

set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE "," ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
    list(APPEND all_folders ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(failures "")
set(room_parents "")
foreach(folder IN LISTS all_folders)
  if(folder MATCHES "^(.+)/")
    list(APPEND room_parents ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES room_parents)
foreach(parent IN LISTS room_parents)
  file(GLOB loose RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${parent}/*.h" "${SOURCE_DIR}/${parent}/*.cpp")
  foreach(source IN LISTS loose)
    string(APPEND failures "${source}: belongs in a room of ${parent}/\n")
  endforeach()
endforeach()
foreach(folder IN LISTS all_folders)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.in")
  set(edges_${folder} "")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    list(APPEND all_files ${source})
    set(file_edges_${source} "")
    foreach(line IN LISTS lines)
      if(line MATCHES "\"([^\"]+)\"" AND EXISTS "${SOURCE_DIR}/${CMAKE_MATCH_1}")
        list(APPEND file_edges_${source} ${CMAKE_MATCH_1})
      endif()
      # A room of a folder, else the folder.
      if(NOT line MATCHES "\"([^\"/]+)/(([^\"/]+)/)?")
        continue()
      endif()
      set(target ${CMAKE_MATCH_1})
      if(CMAKE_MATCH_3 AND DEFINED rank_${target}/${CMAKE_MATCH_3})
        set(target ${target}/${CMAKE_MATCH_3})
      endif()
      if(target STREQUAL folder)
        continue()
      endif()
      if(NOT DEFINED rank_${target})
        string(APPEND failures "${source}: includes ${target}/, which is no layer\n")
      elseif(NOT rank_${target} LESS rank_${folder})
        string(APPEND failures "${source}: ${folder}/ may not include ${target}/ (${line})\n")
      endif()
      list(APPEND edges_${folder} ${target})
    endforeach()
  endforeach()
endforeach()

# Nodes that include no node left are taken away until none is left; what
# stays (in `result`) is in a cycle of includes or includes one. The edges of
# a node are in the variable `<prefix><node>`.
function(nodes_in_cycles nodes prefix result)
  set(left ${nodes})
  set(progress TRUE)
  while(progress)
    set(progress FALSE)
    foreach(node IN LISTS left)
      set(pending "")
      foreach(target IN LISTS ${prefix}${node})
        if(target IN_LIST left)
          list(APPEND pending ${target})
        endif()
      endforeach()
      if(NOT pending)
        list(REMOVE_ITEM left ${node})
        set(progress TRUE)
      endif()
    endforeach()
  endwhile()
  string(REPLACE ";" ", " left "${left}")
  set(${result} "${left}" PARENT_SCOPE)
endfunction()

nodes_in_cycles("${all_folders}" edges_ cycle)
if(cycle)
  string(APPEND failures "folders in a cycle of includes, or above one: ${cycle}\n")
endif()
# A header may not, through others, include itself.
nodes_in_cycles("${all_files}" file_edges_ cycle)
if(cycle)
  string(APPEND failures "files in a cycle of includes, or including one: ${cycle}\n")
endif()

if(failures)
  message(FATAL_ERROR "Include order broken:\n${failures}")
endif()
message(STATUS "Include order kept: ${layers}")
