# The seconds the longest tests take (on two quiet cores), read by CTest after each folder's
# discovered tests (tavelin_test_costs in cmake/TavelinTargets.cmake): a run started without
# CTest's own times of an earlier run still starts these first, so that none of them is left to
# run alone at the end. A name not in the folder is passed over.
set_tests_properties(X11FocusRound.NoControlOfAPanelHandsTheKeyboardToTheProjectsName
  PROPERTIES COST 188)
