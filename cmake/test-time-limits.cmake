# The time limit of every test that the test command runs (CTest's TIMEOUT, in seconds). A test that hangs
# then fails with its name within minutes instead of holding the run until CI's own limit. Each limit is a
# few times what the test took on a busy two-core machine (the times CTest reported in several runs, beside
# each limit, taken while other builds kept the load average between 12 and 19), and never under two minutes
# for a test that starts Wine or runs under a sanitizer. Inside the tests every wait has a deadline of its own
# (tests/wait_until.h), well below these limits.
#
# qel_time_limits() gives every test of the directory that calls it its limit: the one listed for its name in
# this build's list below, or else QEL_DEFAULT_TIME_LIMIT. The test presets set the same default for any
# test outside these directories.

set(QEL_DEFAULT_TIME_LIMIT 600)

# The Windows build under Wine: a suite or end-to-end script at a time (they share one prefix).
set(QEL_TIME_LIMITS_WINDOWS
  wine_prefix_setup=180     # 17-31 s
  wine_prefix_teardown=120  # 0-0.8 s
  known_dlls=120            # 0.2-0.4 s
  app=180                   # 24-49 s
  catalog=120               # 0.2-0.6 s
  cli=360                   # 67-80 s
  engine=540                # 101-173 s
  installer=120             # 9.5-16 s
  monitor=120               # 1.2-5.4 s
  store=300                 # 5-10 s; 18-84 s with every data file reached through a folder walked from its root
  ui=480                    # 32-39 s, more with every window size drawn
  background_e2e=300        # 52-56 s
  close_e2e=180             # 19-22 s
  damaged_assets_e2e=240    # 44 s at load 18
  dashboard_e2e=300         # 56-64 s
  event_log_e2e=180         # 5 s: five runs of qel.exe, no window
  folder_swap_e2e=240       # 38 s at load 18: twelve qel.exe runs against a folder swapped every 2 ms
  handoff_e2e=300           # 36-92 s
  idle_e2e=300              # 55-71 s
  installer_e2e=300         # 37-96 s
  instance_e2e=180          # 16-29 s
  journey_e2e=360           # 73-101 s
  keyboard_e2e=360          # 19-46 s; a failing run waits out each of its checks
  machine_folder_e2e=180    # 12 s at load 18
  planted_tools_e2e=180     # 15-34 s
  presets_e2e=360           # 45-94 s
  shell_e2e=180             # 23-44 s
  startup_e2e=180           # 19-44 s
  screens_e2e=600           # 161 s
  squatted_claim_e2e=180    # 5 s at load 18
  resize_e2e=420            # 100 s
  package_build=900         # builds nothing when the executables are up to date
  package_contents=300
  package_e2e=420
  package_reproducible=3600 # 789-948 s: a whole second build of the two executables, without the cache
)

# The portable core under AddressSanitizer and UndefinedBehaviorSanitizer, two suites at a time.
set(QEL_TIME_LIMITS_NATIVE
  app=120                   # 17-29 s
  catalog=120               # 0.2-0.5 s
  cli=120                   # 9.9-12 s
  engine=300                # 4.9-7.7 s; 62 s with every order of every shared-setting group, 110 s beside a Windows build
  installer=120             # 6-6.6 s
  monitor=120               # 3.9-4.4 s
  store=120                 # 3.8-3.9 s
  ui=300                    # 18-32 s, more with every window size drawn
)

# The same under ThreadSanitizer.
set(QEL_TIME_LIMITS_TSAN
  app=360                   # 84 s
  catalog=120               # 0.6 s
  cli=120                   # 27 s
  engine=240                # 18 s before the shared-setting groups, 41 s with them
  installer=120             # 25 s
  monitor=120               # 15 s
  store=120                 # 17 s
  ui=1200                   # 129 s, more with every window size drawn
)

# The fuzz targets: each stops itself after QEL_FUZZ_SECONDS of fuzzing, plus the time its corpus takes.
set(QEL_TIME_LIMITS_FUZZ
  fuzz_share_code=120       # 7.7 s
  fuzz_presets=120          # 13 s
  fuzz_history=120          # 7.8 s
  fuzz_pending=120          # 8.2 s
  fuzz_undo=120             # 13 s
  fuzz_window=120
)

function(qel_time_limits)
  if(QEL_FUZZ)
    set(limits ${QEL_TIME_LIMITS_FUZZ})
  elseif(WIN32)
    set(limits ${QEL_TIME_LIMITS_WINDOWS})
  elseif(QEL_SANITIZE MATCHES "thread")
    set(limits ${QEL_TIME_LIMITS_TSAN})
  else()
    set(limits ${QEL_TIME_LIMITS_NATIVE})
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set(limit ${QEL_DEFAULT_TIME_LIMIT})
    foreach(entry IN LISTS limits)
      if(entry MATCHES "^${test}=([0-9]+)$")
        set(limit ${CMAKE_MATCH_1})
      endif()
    endforeach()
    set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
  endforeach()
endfunction()
