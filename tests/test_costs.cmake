# The seconds the longest tests take (measured on two quiet cores, 2026-12-28), read by CTest
# after each folder's discovered tests (tavelin_test_costs in cmake/TavelinTargets.cmake): a run
# started without CTest's own times of an earlier run still starts these first, so that none of
# them is left to run alone at the end. A name not in the folder is passed over.
set_tests_properties("X11FocusRound.NoControlOfAPanelHandsTheKeyboardToTheProjectsName" PROPERTIES COST 80)
set_tests_properties("X11CaptureProgramTest.ARecordedTakeOpensInTheEditorAndIsPlayedScrubbedSplitAndUndone" PROPERTIES COST 27)
set_tests_properties("X11MasksRound.AMovingBlurMaskIsBlurredWhereItStandsAtEachKeyPoint" PROPERTIES COST 22)
set_tests_properties("X11MusicRound.AWavDroppedOnTheMusicTrackIsMovedLoweredAndHeard" PROPERTIES COST 21)
set_tests_properties("SessionTest.AStartWaitsForItsSourcesWithinTheirLimits" PROPERTIES COST 18)
set_tests_properties("X11ImagesRound.APictureDroppedOnTheRowMovedResizedAndExported" PROPERTIES COST 18)
set_tests_properties("X11CaptureProgramTest.AKilledTakeIsOfferedAtTheNextStartAndRecoveredOrDeleted" PROPERTIES COST 17)
set_tests_properties("X11CanvasRound.ACropPaddingAndCornersDraggedAndUndoneShowInTheExport" PROPERTIES COST 17)
set_tests_properties("X11Scenes.ScenesDrawnOnTheRowSwitchTheLayoutOfTheExportedFrames" PROPERTIES COST 14)
set_tests_properties("X11FocusRound.LooksOpensAtTheFirstClickAfterALookIsSaved" PROPERTIES COST 11)
set_tests_properties("X11CaptureProgramTest.TheEditorsKeysPlayStepSplitAndUndo" PROPERTIES COST 10)
set_tests_properties("X11ScreenStreamTest.DisplayFramesComeInOrderAtTheFrameRate" PROPERTIES COST 10)
set_tests_properties("X11ZoomTake.ClicksBringZoomsThatAreAddedTrimmedAimedAndExported" PROPERTIES COST 10)
set_tests_properties("X11ScreenshotsTest.AScrollingScreenshotOfALongPageHoldsItsRowsOnceInOrder" PROPERTIES COST 9)
set_tests_properties("X11CaptureProgramTest.TheTimelinesClipsAreTrimmedMovedAndGivenATransition" PROPERTIES COST 9)
set_tests_properties("X11PointerTake.TheEditorRedrawsTheRecordedPointerAlongItsPathWithItsClick" PROPERTIES COST 8)
set_tests_properties("StayAwakeProcessTest.HoldsTheLockWhileTheShellRunsAndSuspendsOnceAfter" PROPERTIES COST 8)
