<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>Permission</name>
    <message>
        <source>Accessibility</source>
        <translation>Accessibilité</translation>
    </message>
    <message>
        <source>Input Monitoring</source>
        <translation>Surveillance de l’entrée</translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation>Enregistrement de l’écran</translation>
    </message>
    <message>
        <source>Move, snap and minimize windows, and remap the keyboard.</source>
        <translation>Déplacer, aimanter et réduire les fenêtres, et réaffecter le clavier.</translation>
    </message>
    <message>
        <source>Read the keyboard and scroll wheel for Windows shortcuts.</source>
        <translation>Lire le clavier et la molette de défilement pour les raccourcis Windows.</translation>
    </message>
    <message>
        <source>Optional: window thumbnails, screenshots and screen recordings. Without it, icons and titles replace thumbnails.</source>
        <translation>Facultatif : vignettes des fenêtres, captures d’écran et enregistrements de l’écran. Sans cela, des icônes et des titres remplacent les vignettes.</translation>
    </message>
    <message>
        <source>X11 window access</source>
        <translation>Accès X11 aux fenêtres</translation>
    </message>
    <message>
        <source>X11 input access</source>
        <translation>Accès X11 à l’entrée</translation>
    </message>
    <message>
        <source>X11 screen access</source>
        <translation>Accès X11 à l’écran</translation>
    </message>
</context>
<context>
    <name>CapturePrefs</name>
    <message>
        <source>Screenshot {date} {time}</source>
        <translation>Capture d’écran {date} {time}</translation>
    </message>
</context>
<context>
    <name>KeyNames</name>
    <message>
        <source>Enter</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espace</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Retour arrière</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Échap</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Suppr</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>Pg préc</translation>
    </message>
    <message>
        <source>PgDn</source>
        <translation>Pg suiv</translation>
    </message>
    <message>
        <source>PrtScn</source>
        <translation>Impr écran</translation>
    </message>
</context>
<context>
    <name>Chord</name>
    <message>
        <source>Select all (Ctrl+A)</source>
        <translation>Tout sélectionner (Ctrl+A)</translation>
    </message>
    <message>
        <source>Bold (Ctrl+B)</source>
        <translation>Gras (Ctrl+B)</translation>
    </message>
    <message>
        <source>Copy (Ctrl+C)</source>
        <translation>Copier (Ctrl+C)</translation>
    </message>
    <message>
        <source>Bookmark (Ctrl+D)</source>
        <translation>Signet (Ctrl+D)</translation>
    </message>
    <message>
        <source>Find (Ctrl+F)</source>
        <translation>Rechercher (Ctrl+F)</translation>
    </message>
    <message>
        <source>History (Ctrl+H)</source>
        <translation>Historique (Ctrl+H)</translation>
    </message>
    <message>
        <source>Italic (Ctrl+I)</source>
        <translation>Italique (Ctrl+I)</translation>
    </message>
    <message>
        <source>Address bar (Ctrl+L)</source>
        <translation>Barre d’adresse (Ctrl+L)</translation>
    </message>
    <message>
        <source>New (Ctrl+N)</source>
        <translation>Nouveau (Ctrl+N)</translation>
    </message>
    <message>
        <source>Open (Ctrl+O)</source>
        <translation>Ouvrir (Ctrl+O)</translation>
    </message>
    <message>
        <source>Print (Ctrl+P)</source>
        <translation>Imprimer (Ctrl+P)</translation>
    </message>
    <message>
        <source>Reload (Ctrl+R)</source>
        <translation>Actualiser (Ctrl+R)</translation>
    </message>
    <message>
        <source>Save (Ctrl+S)</source>
        <translation>Enregistrer (Ctrl+S)</translation>
    </message>
    <message>
        <source>New tab (Ctrl+T)</source>
        <translation>Nouvel onglet (Ctrl+T)</translation>
    </message>
    <message>
        <source>Underline (Ctrl+U)</source>
        <translation>Souligné (Ctrl+U)</translation>
    </message>
    <message>
        <source>Paste (Ctrl+V)</source>
        <translation>Coller (Ctrl+V)</translation>
    </message>
    <message>
        <source>Close tab (Ctrl+W)</source>
        <translation>Fermer l’onglet (Ctrl+W)</translation>
    </message>
    <message>
        <source>Cut (Ctrl+X)</source>
        <translation>Couper (Ctrl+X)</translation>
    </message>
    <message>
        <source>Redo (Ctrl+Y)</source>
        <translation>Rétablir (Ctrl+Y)</translation>
    </message>
    <message>
        <source>Undo (Ctrl+Z)</source>
        <translation>Annuler (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Preferences (Ctrl+,)</source>
        <translation>Préférences (Ctrl+,)</translation>
    </message>
    <message>
        <source>Zoom out (Ctrl+-)</source>
        <translation>Zoom arrière (Ctrl+-)</translation>
    </message>
    <message>
        <source>Reset zoom (Ctrl+0)</source>
        <translation>Taille réelle (Ctrl+0)</translation>
    </message>
    <message>
        <source>Zoom in (Ctrl+=)</source>
        <translation>Zoom avant (Ctrl+=)</translation>
    </message>
    <message>
        <source>Send (Ctrl+Enter)</source>
        <translation>Envoyer (Ctrl+Entrée)</translation>
    </message>
</context>
<context>
    <name>Mods</name>
    <message>
        <source>Shift</source>
        <translation>Maj</translation>
    </message>
</context>
<context>
    <name>RecordingAfterSave</name>
    <message>
        <source>Video recovered</source>
        <translation>Vidéo récupérée</translation>
    </message>
    <message>
        <source>Video saved and copied</source>
        <translation>Vidéo enregistrée et copiée</translation>
    </message>
    <message>
        <source>Video saved</source>
        <translation>Vidéo enregistrée</translation>
    </message>
</context>
<context>
    <name>LiveRecorder</name>
    <message>
        <source>The video couldn&apos;t be saved: the disk is full. It needs %1 of free space; Tavelin will offer to recover it at next launch.</source>
        <translation>La vidéo n’a pas pu être enregistrée : le disque est plein. Il lui faut %1 d’espace libre ; Tavelin proposera de la récupérer au prochain lancement.</translation>
    </message>
    <message>
        <source>Not enough space to record: only %1 free.</source>
        <translation>Pas assez d’espace pour enregistrer : seulement %1 de libre.</translation>
    </message>
    <message>
        <source>Tavelin&apos;s own windows are never recorded alone.</source>
        <translation>Les fenêtres de Tavelin ne sont jamais enregistrées seules.</translation>
    </message>
    <message>
        <source>Only %1 free: the recording will stop safely if space runs out.</source>
        <translation>Seulement %1 de libre : l’enregistrement s’arrêtera sans perte si l’espace vient à manquer.</translation>
    </message>
    <message>
        <source>Microphone access is off for Tavelin: the recording goes on without it.</source>
        <translation>L’accès au micro est désactivé pour Tavelin : l’enregistrement continue sans lui.</translation>
    </message>
    <message>
        <source>Camera access is off for Tavelin.</source>
        <translation>L’accès à la caméra est désactivé pour Tavelin.</translation>
    </message>
    <message>
        <source>The recording didn&apos;t start</source>
        <translation>L’enregistrement n’a pas démarré</translation>
    </message>
    <message>
        <source>Nothing was recorded</source>
        <translation>Rien n’a été enregistré</translation>
    </message>
    <message>
        <source>Start over?</source>
        <translation>Recommencer ?</translation>
    </message>
    <message>
        <source>This take will be deleted.</source>
        <translation>Cette prise sera supprimée.</translation>
    </message>
    <message>
        <source>Start Over</source>
        <translation>Recommencer</translation>
    </message>
    <message>
        <source>The recording stopped with an error</source>
        <translation>L’enregistrement s’est arrêté sur une erreur</translation>
    </message>
    <message>
        <source>Delete this recording?</source>
        <translation>Supprimer cet enregistrement ?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Recording deleted</source>
        <translation>Enregistrement supprimé</translation>
    </message>
    <message>
        <source>Your computer stopped the recording — recording saved</source>
        <translation>Votre ordinateur a arrêté l’enregistrement — enregistrement sauvegardé</translation>
    </message>
    <message>
        <source>Disk almost full — recording saved</source>
        <translation>Disque presque plein — enregistrement sauvegardé</translation>
    </message>
    <message>
        <source>The camera is saved beside it as “%1”.</source>
        <translation>La caméra est enregistrée à côté, sous le nom « %1 ».</translation>
    </message>
    <message>
        <source>No microphone: the recording goes on without it.</source>
        <translation>Aucun micro : l’enregistrement continue sans lui.</translation>
    </message>
    <message>
        <source>The microphone was disconnected: the recording goes on without it.</source>
        <translation>Le micro a été déconnecté : l’enregistrement continue sans lui.</translation>
    </message>
    <message>
        <source>The microphone is back.</source>
        <translation>Le micro est de retour.</translation>
    </message>
    <message>
        <source>The camera was disconnected — recording saved</source>
        <translation>La caméra a été déconnectée — enregistrement sauvegardé</translation>
    </message>
    <message>
        <source>The window was closed — recording saved</source>
        <translation>La fenêtre a été fermée — enregistrement sauvegardé</translation>
    </message>
    <message>
        <source>The display was disconnected — recording saved</source>
        <translation>L’écran a été déconnecté — enregistrement sauvegardé</translation>
    </message>
    <message>
        <source>The window is out of sight: the video keeps its last picture until it comes back.</source>
        <translation>La fenêtre n’est plus visible : la vidéo garde sa dernière image jusqu’à son retour.</translation>
    </message>
    <message>
        <source>The Mac went to sleep — recording saved</source>
        <translation>Le Mac s’est mis en veille — enregistrement sauvegardé</translation>
    </message>
    <message>
        <source>The recording was paused while the Mac slept.</source>
        <translation>L’enregistrement a été mis en pause pendant la veille du Mac.</translation>
    </message>
    <message>
        <source>Your computer went to sleep — recording saved</source>
        <translation>Votre ordinateur s’est mis en veille — enregistrement sauvegardé</translation>
    </message>
    <message>
        <source>The recording was paused while your computer slept.</source>
        <translation>L’enregistrement a été mis en pause pendant la veille de votre ordinateur.</translation>
    </message>
    <message>
        <source>The video couldn&apos;t be saved. Tavelin will offer to recover it at next launch.</source>
        <translation>La vidéo n’a pas pu être enregistrée. Tavelin proposera de la récupérer au prochain lancement.</translation>
    </message>
    <message>
        <source>Stop and save the recording?</source>
        <translation>Arrêter et sauvegarder l’enregistrement ?</translation>
    </message>
    <message>
        <source>Tavelin is recording the screen.</source>
        <translation>Tavelin enregistre l’écran.</translation>
    </message>
    <message>
        <source>Stop and Save</source>
        <translation>Arrêter et sauvegarder</translation>
    </message>
    <message>
        <source>The camera is busy or missing: the recording goes on without it.</source>
        <translation>La caméra est occupée ou absente : l’enregistrement continue sans elle.</translation>
    </message>
    <message>
        <source>The camera stopped (unplugged or no picture): the recording goes on without it.</source>
        <translation>La caméra s’est arrêtée (débranchée ou sans image) : l’enregistrement continue sans elle.</translation>
    </message>
</context>
<context>
    <name>RecordingQuestionPanel</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>RecordingName</name>
    <message>
        <source>Screen</source>
        <translation>Écran</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
</context>
<context>
    <name>RecordingLook</name>
    <message>
        <source>My look</source>
        <translation>Mon style</translation>
    </message>
    <message>
        <source>My look %1</source>
        <translation>Mon style %1</translation>
    </message>
    <message>
        <source>This look&apos;s picture is missing: it was applied without a background.</source>
        <translation>L&apos;image de ce style est introuvable : il a été appliqué sans arrière-plan.</translation>
    </message>
    <message>
        <source>Your wallpaper can&apos;t be read: the look was applied without a background.</source>
        <translation>Votre fond d&apos;écran est illisible : le style a été appliqué sans arrière-plan.</translation>
    </message>
</context>
<context>
    <name>RecordingPrefs</name>
    <message>
        <source>{source} {date} at {time}</source>
        <translation>{source} {date} à {time}</translation>
    </message>
</context>
<context>
    <name>RecordingFlow</name>
    <message>
        <source>No camera found.</source>
        <translation>Aucune caméra trouvée.</translation>
    </message>
    <message>
        <source>Record without your voice?</source>
        <translation>Enregistrer sans votre voix ?</translation>
    </message>
    <message>
        <source>The microphone is off or missing.</source>
        <translation>Le micro est coupé ou absent.</translation>
    </message>
    <message>
        <source>Record anyway</source>
        <translation>Enregistrer quand même</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Ne plus demander</translation>
    </message>
</context>
<context>
    <name>RecordingLevelMeter</name>
    <message>
        <source>Microphone level</source>
        <translation>Niveau du micro</translation>
    </message>
</context>
<context>
    <name>RecordingPanelView</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Tavelin Capture settings</source>
        <translation>Réglages de Tavelin Capture</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>What to record</source>
        <translation>Quoi enregistrer</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Appareils</translation>
    </message>
    <message>
        <source>Recording style</source>
        <translation>Style d’enregistrement</translation>
    </message>
    <message>
        <source>Choose a display</source>
        <translation>Choisir un écran</translation>
    </message>
    <message>
        <source>Choose a window</source>
        <translation>Choisir une fenêtre</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Computer default</source>
        <translation>Par défaut de l’ordinateur</translation>
    </message>
    <message>
        <source>No camera found.</source>
        <translation>Aucune caméra trouvée.</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>Microphone access is off for Tavelin.</source>
        <translation>L’accès au micro est désactivé pour Tavelin.</translation>
    </message>
    <message>
        <source>Camera access is off for Tavelin.</source>
        <translation>L’accès à la caméra est désactivé pour Tavelin.</translation>
    </message>
    <message>
        <source>No microphone found.</source>
        <translation>Aucun micro trouvé.</translation>
    </message>
    <message>
        <source>Computer sound</source>
        <translation>Son de l’ordinateur</translation>
    </message>
    <message>
        <source>GIF videos have no sound.</source>
        <translation>Les vidéos GIF n’ont pas de son.</translation>
    </message>
    <message>
        <source>Prompter</source>
        <translation>Prompteur</translation>
    </message>
    <message>
        <source>A text that scrolls near the camera while you record; it never appears in recordings</source>
        <translation>Un texte qui défile près de la caméra pendant l’enregistrement ; il n’apparaît jamais dans les enregistrements</translation>
    </message>
    <message>
        <source>Choose what to record, then press Start recording.</source>
        <translation>Choisissez quoi enregistrer, puis appuyez sur Démarrer l’enregistrement.</translation>
    </message>
    <message>
        <source>Stop with the same shortcut, the bar&apos;s red button or Tavelin&apos;s tray icon. The video is ready at once, in the videos folder.</source>
        <translation>Arrêtez avec le même raccourci, le bouton rouge de la barre ou l’icône de Tavelin dans la zone de notification. La vidéo est prête aussitôt, dans le dossier des vidéos.</translation>
    </message>
    <message>
        <source>Editor keeps every track apart and opens the recording when you stop.</source>
        <translation>Éditeur garde chaque piste à part et ouvre l’enregistrement à l’arrêt.</translation>
    </message>
    <message>
        <source>Choose an area: %1</source>
        <translation>Choisir une zone : %1</translation>
    </message>
    <message>
        <source>The whole screen at once: %1</source>
        <translation>Tout l’écran d’un coup : %1</translation>
    </message>
    <message>
        <source>Pause or resume, while recording: %1</source>
        <translation>Pause ou reprise, pendant l’enregistrement : %1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Tavelin needs the Screen Recording permission to record the screen.</source>
        <translation>Tavelin a besoin de l’autorisation d’enregistrement de l’écran pour enregistrer l’écran.</translation>
    </message>
    <message>
        <source>Recording the camera alone doesn&apos;t need it.</source>
        <translation>Enregistrer la caméra seule n’en a pas besoin.</translation>
    </message>
    <message>
        <source>Record the camera only</source>
        <translation>Enregistrer la caméra seule</translation>
    </message>
    <message>
        <source>Deleting…</source>
        <translation>Suppression…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement…</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Show the control bar</source>
        <translation>Afficher la barre de contrôle</translation>
    </message>
    <message>
        <source>Hide the prompter</source>
        <translation>Masquer le prompteur</translation>
    </message>
    <message>
        <source>Show the prompter</source>
        <translation>Afficher le prompteur</translation>
    </message>
    <message>
        <source>Only one recording at a time.</source>
        <translation>Un seul enregistrement à la fois.</translation>
    </message>
    <message>
        <source>Mac default</source>
        <translation>Par défaut du Mac</translation>
    </message>
    <message>
        <source>Mac sound</source>
        <translation>Son du Mac</translation>
    </message>
</context>
<context>
    <name>RecordingPickerPage</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>RecordingScreenPicker</name>
    <message>
        <source>Choose a display</source>
        <translation>Choisir un écran</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
</context>
<context>
    <name>RecordingWindowPicker</name>
    <message>
        <source>Choose a window</source>
        <translation>Choisir une fenêtre</translation>
    </message>
    <message>
        <source>Search by title or app</source>
        <translation>Rechercher par titre ou app</translation>
    </message>
    <message>
        <source>No window to record.</source>
        <translation>Aucune fenêtre à enregistrer.</translation>
    </message>
    <message>
        <source>No window matches.</source>
        <translation>Aucune fenêtre ne correspond.</translation>
    </message>
</context>
<context>
    <name>RecordingPreviewCard</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Open </source>
        <translation>Ouvrir </translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Turn this video into a project and open it in the editor</source>
        <translation>Faire de cette vidéo un projet et l’ouvrir dans l’éditeur</translation>
    </message>
    <message>
        <source>Show in the file manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Afficher dans le Finder</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
</context>
<context>
    <name>RecordingRecents</name>
    <message>
        <source>%1 (project)</source>
        <translation>%1 (projet)</translation>
    </message>
</context>
<context>
    <name>RecordingSourceButton</name>
    <message>
        <source>Camera only</source>
        <translation>Caméra seule</translation>
    </message>
</context>
<context>
    <name>RecordingControlBar</name>
    <message>
        <source>Microphone on (click to mute)</source>
        <translation>Micro activé (cliquer pour le couper)</translation>
    </message>
    <message>
        <source>Microphone muted (click to unmute)</source>
        <translation>Micro coupé (cliquer pour le réactiver)</translation>
    </message>
    <message>
        <source>No microphone in this recording</source>
        <translation>Pas de micro dans cet enregistrement</translation>
    </message>
    <message>
        <source>Deleting…</source>
        <translation>Suppression…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement…</translation>
    </message>
</context>
<context>
    <name>RecordingControlBarView</name>
    <message>
        <source>Recording controls</source>
        <translation>Commandes d’enregistrement</translation>
    </message>
    <message>
        <source>Stop (same shortcut as to start)</source>
        <translation>Arrêter (même raccourci que pour démarrer)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Start over</source>
        <translation>Recommencer</translation>
    </message>
    <message>
        <source>Delete the recording</source>
        <translation>Supprimer l’enregistrement</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Hide this bar</source>
        <translation>Masquer cette barre</translation>
    </message>
    <message>
        <source>Open the recorder</source>
        <translation>Ouvrir l’enregistreur</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
</context>
<context>
    <name>RecordingCountdownWindow</name>
    <message>
        <source>Esc cancels</source>
        <translation>Échap annule</translation>
    </message>
</context>
<context>
    <name>RecordingOverlayWindow</name>
    <message>
        <source>Drag to choose an area, or click to record the whole screen.</source>
        <translation>Faites glisser pour choisir une zone, ou cliquez pour enregistrer tout l’écran.</translation>
    </message>
    <message>
        <source>Press Return to start recording, Esc to cancel.</source>
        <translation>Appuyez sur Entrée pour lancer l’enregistrement, sur Échap pour annuler.</translation>
    </message>
</context>
<context>
    <name>RecordingOverlayCard</name>
    <message>
        <source>Start recording</source>
        <translation>Démarrer l’enregistrement</translation>
    </message>
    <message>
        <source>Cancel (Esc)</source>
        <translation>Annuler (Échap)</translation>
    </message>
    <message>
        <source>Recording style</source>
        <translation>Style d’enregistrement</translation>
    </message>
    <message>
        <source>Countdown</source>
        <translation>Compte à rebours</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>Same area as last time</source>
        <translation>Même zone que la dernière fois</translation>
    </message>
    <message>
        <source>Ready to record</source>
        <translation>Prêt à enregistrer</translation>
    </message>
    <message>
        <source>Drag to choose an area, or click to record the whole screen.</source>
        <translation>Faites glisser pour choisir une zone, ou cliquez pour enregistrer tout l’écran.</translation>
    </message>
</context>
<context>
    <name>RecordingSettingsSections</name>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Countdown</source>
        <translation>Compte à rebours</translation>
    </message>
    <message>
        <source>Ask before recording without a microphone</source>
        <translation>Demander avant d’enregistrer sans micro</translation>
    </message>
    <message>
        <source>Sounds (countdown, start and stop)</source>
        <translation>Sons (compte à rebours, début et fin)</translation>
    </message>
    <message>
        <source>After a quick recording</source>
        <translation>Après un enregistrement rapide</translation>
    </message>
    <message>
        <source>Show a preview</source>
        <translation>Afficher un aperçu</translation>
    </message>
    <message>
        <source>Copy the video</source>
        <translation>Copier la vidéo</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Rien</translation>
    </message>
    <message>
        <source>Prompter</source>
        <translation>Prompteur</translation>
    </message>
    <message>
        <source>A text that scrolls under the camera while you record, so your eyes stay near the lens. It never appears in recordings.</source>
        <translation>Un texte qui défile sous la caméra pendant l’enregistrement, pour que vos yeux restent près de l’objectif. Il n’apparaît jamais dans les enregistrements.</translation>
    </message>
    <message>
        <source>Hide the prompter</source>
        <translation>Masquer le prompteur</translation>
    </message>
    <message>
        <source>Open the prompter</source>
        <translation>Ouvrir le prompteur</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>File names</source>
        <translation>Noms de fichier</translation>
    </message>
    <message>
        <source>Tokens: {source} (app, display or camera), {kind} (Screen, Window, Area, Camera), {date}, {time}</source>
        <translation>Jetons : {source} (app, écran ou caméra), {kind} (Écran, Fenêtre, Zone, Caméra), {date}, {time}</translation>
    </message>
    <message>
        <source>Example: </source>
        <translation>Exemple : </translation>
    </message>
    <message>
        <source>Hidden from recordings</source>
        <translation>Masqués dans les enregistrements</translation>
    </message>
    <message>
        <source>Windows of these apps never appear in videos. Tavelin&apos;s recording controls and its prompter are always left out.</source>
        <translation>Les fenêtres de ces apps n’apparaissent jamais dans les vidéos. Les commandes d’enregistrement de Tavelin et son prompteur sont toujours exclus.</translation>
    </message>
    <message>
        <source>Show Tavelin&apos;s taskbar in videos</source>
        <translation>Montrer la barre des tâches de Tavelin dans les vidéos</translation>
    </message>
    <message>
        <source>Add app…</source>
        <translation>Ajouter une app…</translation>
    </message>
    <message>
        <source>Choose an app…</source>
        <translation>Choisir une app…</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
</context>
<context>
    <name>RecordingShortcutsSection</name>
    <message>
        <source>Choose an area, then record</source>
        <translation>Choisir une zone, puis enregistrer</translation>
    </message>
    <message>
        <source>Record full screen (no selection)</source>
        <translation>Enregistrer tout l’écran (sans sélection)</translation>
    </message>
    <message>
        <source>Pause or resume</source>
        <translation>Pause ou reprise</translation>
    </message>
    <message>
        <source>Open the recorder</source>
        <translation>Ouvrir l’enregistreur</translation>
    </message>
    <message>
        <source>Record a window</source>
        <translation>Enregistrer une fenêtre</translation>
    </message>
    <message>
        <source>Record the camera only</source>
        <translation>Enregistrer la caméra seule</translation>
    </message>
    <message>
        <source>Start over</source>
        <translation>Recommencer</translation>
    </message>
    <message>
        <source>Delete the recording</source>
        <translation>Supprimer l’enregistrement</translation>
    </message>
    <message>
        <source>Only while recording: the rest of the time, these keys stay with the app in front.</source>
        <translation>Seulement pendant l’enregistrement : le reste du temps, ces touches restent à l’app au premier plan.</translation>
    </message>
    <message>
        <source>Choose an area, or just click to record the full screen.</source>
        <translation>Choisissez une zone, ou cliquez simplement pour enregistrer tout l’écran.</translation>
    </message>
</context>
<context>
    <name>RecordingOverlayView</name>
    <message>
        <source>Choose what to record</source>
        <translation>Choisissez quoi enregistrer</translation>
    </message>
</context>
<context>
    <name>RecordingPrompterPanel</name>
    <message>
        <source>Prompter</source>
        <translation>Prompteur</translation>
    </message>
</context>
<context>
    <name>RecordingPrompterView</name>
    <message>
        <source>%1 words a minute</source>
        <translation>%1 mots par minute</translation>
    </message>
    <message>
        <source>Back to the top</source>
        <translation>Revenir au début</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Type or paste what you want to say</source>
        <translation>Tapez ou collez ce que vous voulez dire</translation>
    </message>
    <message>
        <source>Text to read</source>
        <translation>Texte à lire</translation>
    </message>
    <message>
        <source>Only the first %L1 characters are kept.</source>
        <translation>Seuls les %L1 premiers caractères sont conservés.</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>Mirror the text, for a glass prompter</source>
        <translation>Inverser le texte, pour un prompteur à vitre</translation>
    </message>
    <message>
        <source>Starts and pauses with the recording</source>
        <translation>Démarre et se met en pause avec l’enregistrement</translation>
    </message>
    <message>
        <source>It never appears in recordings, nor in other apps&apos; screen captures and screen sharing.</source>
        <translation>Il n’apparaît jamais dans les enregistrements, ni dans les captures et partages d’écran des autres apps.</translation>
    </message>
    <message>
        <source>It starts and pauses with the recording</source>
        <translation>Il démarre et se met en pause avec l’enregistrement</translation>
    </message>
    <message>
        <source>Follows the recording</source>
        <translation>Suit l’enregistrement</translation>
    </message>
    <message>
        <source>Pause (Space)</source>
        <translation>Pause (Espace)</translation>
    </message>
    <message>
        <source>Play (Space)</source>
        <translation>Lecture (Espace)</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
</context>
<context>
    <name>RecordingPrompterReading</name>
    <message>
        <source>Type or paste what you want to say</source>
        <translation>Tapez ou collez ce que vous voulez dire</translation>
    </message>
    <message>
        <source>Write the text</source>
        <translation>Écrire le texte</translation>
    </message>
    <message>
        <source>Text to read</source>
        <translation>Texte à lire</translation>
    </message>
    <message>
        <source>Scrolling. Space pauses.</source>
        <translation>Défilement. Espace met en pause.</translation>
    </message>
    <message>
        <source>Space plays.</source>
        <translation>Espace lance le défilement.</translation>
    </message>
</context>
<context>
    <name>RecordingPrompter</name>
    <message>
        <source>1 word</source>
        <translation>1 mot</translation>
    </message>
    <message>
        <source>%1 words</source>
        <translation>%1 mots</translation>
    </message>
    <message>
        <source>about %1</source>
        <translation>environ %1</translation>
    </message>
    <message>
        <source>%1 hr</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 sec</source>
        <translation>%1 s</translation>
    </message>
</context>
<context>
    <name>RecordingCountdown</name>
    <message>
        <source>Off</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Recording in %1</source>
        <translation>Enregistrement dans %1</translation>
    </message>
</context>
<context>
    <name>RecordingOverlay</name>
    <message>
        <source>Area</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>The window was closed</source>
        <translation>La fenêtre a été fermée</translation>
    </message>
</context>
<context>
    <name>RecordingShortcutCheck</name>
    <message>
        <source>Another Tavelin shortcut already uses these keys.</source>
        <translation>Un autre raccourci de Tavelin utilise déjà ces touches.</translation>
    </message>
    <message>
        <source>Plain ⌘ + key: left to the Mac while “Let all Mac ⌘ shortcuts through” is on (Keyboard). Pick another shortcut, for example with ⌥.</source>
        <translation>⌘ + touche simple : laissé au Mac tant que « Laisser passer tous les raccourcis ⌘ du Mac » est activé (Clavier). Choisissez un autre raccourci, par exemple avec ⌥.</translation>
    </message>
    <message>
        <source>macOS already uses these keys (System Settings › Keyboard › Keyboard Shortcuts).</source>
        <translation>macOS utilise déjà ces touches (Réglages Système › Clavier › Raccourcis clavier).</translation>
    </message>
    <message>
        <source>Another program already uses these keys. Pick another shortcut.</source>
        <translation>Un autre programme utilise déjà ces touches. Choisissez un autre raccourci.</translation>
    </message>
    <message>
        <source>Plain Win + key: left to the desktop while “Let all the desktop&apos;s Win shortcuts through” is on (Keyboard). Pick another shortcut, for example with Alt.</source>
        <translation>Win + touche seul : laissé au bureau tant que « Laisser passer tous les raccourcis Win du bureau » est activé (Clavier). Choisissez un autre raccourci, par exemple avec Alt.</translation>
    </message>
</context>
<context>
    <name>RecordingShortcutRow</name>
    <message>
        <source>Press the keys…</source>
        <translation>Appuyez sur les touches…</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Esc cancels, Delete clears.</source>
        <translation>Échap annule, Suppr efface.</translation>
    </message>
    <message>
        <source>Esc cancels.</source>
        <translation>Échap annule.</translation>
    </message>
    <message>
        <source>Add Ctrl, Alt, Shift or Win (F-keys work alone).</source>
        <translation>Ajoutez Ctrl, Alt, Maj ou Win (les touches F fonctionnent seules).</translation>
    </message>
</context>
<context>
    <name>RecordingSpoken</name>
    <message>
        <source>1 hour</source>
        <translation>1 heure</translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <translation>
            <numerusform>%n heure</numerusform>
            <numerusform>%n heures</numerusform>
        </translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 minute</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 seconde</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n seconde</numerusform>
            <numerusform>%n secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>Paused, %1</source>
        <translation>En pause, %1</translation>
    </message>
    <message>
        <source>Recording, %1</source>
        <translation>Enregistrement, %1</translation>
    </message>
</context>
<context>
    <name>RecordingStyle</name>
    <message>
        <source>Quick</source>
        <translation>Rapide</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Éditeur</translation>
    </message>
</context>
<context>
    <name>RecordingStyleText</name>
    <message>
        <source>Quick — ready to share at once</source>
        <translation>Rapide — prêt à partager aussitôt</translation>
    </message>
    <message>
        <source>Editor — opens when you stop</source>
        <translation>Éditeur — s’ouvre à l’arrêt</translation>
    </message>
    <message>
        <source>The video file is ready the moment you stop.</source>
        <translation>Le fichier vidéo est prêt dès que vous arrêtez.</translation>
    </message>
    <message>
        <source>The recording opens in the editor when you stop.</source>
        <translation>L’enregistrement s’ouvre dans l’éditeur quand vous arrêtez.</translation>
    </message>
    <message>
        <source>Open the editor</source>
        <translation>Ouvrir l’éditeur</translation>
    </message>
    <message>
        <source>Show the library</source>
        <translation>Afficher la bibliothèque</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Rien</translation>
    </message>
</context>
<context>
    <name>TaskbarPreset</name>
    <message>
        <source>Night</source>
        <translation>Nuit</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Océan</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>Coucher de soleil</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Forêt</translation>
    </message>
</context>
<context>
    <name>OnboardingViewState</name>
    <message>
        <source>Get Started</source>
        <translation>Commencer</translation>
    </message>
    <message>
        <source>Start Using Tavelin</source>
        <translation>Commencer à utiliser Tavelin</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>Skip for Now</source>
        <translation>Passer pour l’instant</translation>
    </message>
</context>
<context>
    <name>OnboardingView</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Welcome to Tavelin</source>
        <translation>Bienvenue dans Tavelin</translation>
    </message>
    <message>
        <source>Step %1 of %2</source>
        <translation>Étape %1 sur %2</translation>
    </message>
    <message>
        <source>Restart Tavelin now?</source>
        <translation>Redémarrer Tavelin maintenant ?</translation>
    </message>
    <message>
        <source>The new language takes effect when Tavelin restarts.</source>
        <translation>La nouvelle langue s’applique au redémarrage de Tavelin.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Redémarrer</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Tavelin could not restart</source>
        <translation>Tavelin n’a pas pu redémarrer</translation>
    </message>
    <message>
        <source>Quit Tavelin and open it again to use the new language.</source>
        <translation>Quittez Tavelin et ouvrez-le de nouveau pour utiliser la nouvelle langue.</translation>
    </message>
    <message>
        <source>Your Windows habits on your Mac.</source>
        <translation>Vos habitudes de Windows sur votre Mac.</translation>
    </message>
    <message>
        <source>Your Windows habits on your computer.</source>
        <translation>Vos habitudes de Windows sur votre ordinateur.</translation>
    </message>
    <message>
        <source>A taskbar and a Start menu</source>
        <translation>Une barre des tâches et un menu Démarrer</translation>
    </message>
    <message>
        <source>Alt-Tab with window previews</source>
        <translation>Alt-Tab avec aperçu des fenêtres</translation>
    </message>
    <message>
        <source>Snap windows to the edges of the screen</source>
        <translation>Aimanter les fenêtres aux bords de l’écran</translation>
    </message>
    <message>
        <source>Ctrl+C, Ctrl+V and the other Windows shortcuts</source>
        <translation>Ctrl+C, Ctrl+V et les autres raccourcis de Windows</translation>
    </message>
    <message>
        <source>Tavelin Snap for screenshots, and a clipboard history</source>
        <translation>Tavelin Snap pour les captures d’écran, et un historique du presse-papiers</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Same as the Mac</source>
        <translation>Comme le Mac</translation>
    </message>
    <message>
        <source>The system&apos;s language</source>
        <translation>La langue du système</translation>
    </message>
    <message>
        <source>Lets Tavelin move, snap and minimize windows, show the taskbar, and turn Windows shortcuts into Mac ones.</source>
        <translation>Permet à Tavelin de déplacer, aimanter et réduire les fenêtres, d’afficher la barre des tâches et de changer les raccourcis de Windows en raccourcis du Mac.</translation>
    </message>
    <message>
        <source>Lets Tavelin move, snap and minimize windows, and show the taskbar.</source>
        <translation>Permet à Tavelin de déplacer, aimanter et réduire les fenêtres, et d’afficher la barre des tâches.</translation>
    </message>
    <message>
        <source>Lets Tavelin notice the keys and scroll wheel you use, so Ctrl+C, Alt+Tab and the Windows key work like on a PC.</source>
        <translation>Permet à Tavelin de remarquer les touches et la molette que vous utilisez, pour que Ctrl+C, Alt+Tab et la touche Windows fonctionnent comme sur un PC.</translation>
    </message>
    <message>
        <source>Shows live window thumbnails in the taskbar and Alt-Tab, and powers Tavelin Snap and screen recordings. Without it, Tavelin shows icons and titles instead.</source>
        <translation>Affiche des vignettes en direct des fenêtres dans la barre des tâches et Alt-Tab, et fait fonctionner Tavelin Snap et les enregistrements de l’écran. Sans cela, Tavelin affiche des icônes et des titres à la place.</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Facultatif</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Autorisé</translation>
    </message>
    <message>
        <source>Not allowed yet</source>
        <translation>Pas encore autorisé</translation>
    </message>
    <message>
        <source>Open System Settings</source>
        <translation>Ouvrir les Réglages Système</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Autoriser</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Vérifier à nouveau</translation>
    </message>
    <message>
        <source>Turn on Tavelin in the list. If it is not there, click + and choose Tavelin in Applications.</source>
        <translation>Activez Tavelin dans la liste. S’il n’y figure pas, cliquez sur + et choisissez Tavelin dans Applications.</translation>
    </message>
    <message>
        <source>Nothing leaves your Mac: Tavelin goes online only to check for updates.</source>
        <translation>Rien ne quitte votre Mac : Tavelin ne se connecte à Internet que pour rechercher des mises à jour.</translation>
    </message>
    <message>
        <source>Nothing leaves your computer: Tavelin goes online only to check for updates.</source>
        <translation>Rien ne quitte votre ordinateur : Tavelin ne se connecte à Internet que pour rechercher des mises à jour.</translation>
    </message>
    <message>
        <source>You&apos;re all set</source>
        <translation>Tout est prêt</translation>
    </message>
    <message>
        <source>A few shortcuts to start with:</source>
        <translation>Quelques raccourcis pour commencer :</translation>
    </message>
    <message>
        <source>Start menu</source>
        <translation>Menu Démarrer</translation>
    </message>
    <message>
        <source>Switch windows / apps</source>
        <translation>Changer de fenêtre / d’app</translation>
    </message>
    <message>
        <source>Tavelin Snap</source>
        <translation>Tavelin Snap</translation>
    </message>
    <message>
        <source>Clipboard history</source>
        <translation>Historique du presse-papiers</translation>
    </message>
    <message>
        <source>Turn Tavelin on/off</source>
        <translation>Activer/désactiver Tavelin</translation>
    </message>
    <message>
        <source>Everything can be changed in Settings, from the Tavelin icon in the menu bar.</source>
        <translation>Tout peut se modifier dans les Réglages, depuis l’icône de Tavelin dans la barre des menus.</translation>
    </message>
    <message>
        <source>Open Tavelin at login</source>
        <translation>Ouvrir Tavelin à la connexion</translation>
    </message>
    <message>
        <source>Everything can be changed in Settings, from the Tavelin icon in the tray.</source>
        <translation>Tout peut se modifier dans les Réglages, depuis l’icône de Tavelin dans la zone de notification.</translation>
    </message>
</context>
<context>
    <name>AppController</name>
    <message>
        <source>Tavelin on</source>
        <translation>Tavelin activé</translation>
    </message>
    <message>
        <source>Tavelin off: standard macOS</source>
        <translation>Tavelin désactivé : macOS standard</translation>
    </message>
    <message>
        <source>Tavelin off</source>
        <translation>Tavelin désactivé</translation>
    </message>
    <message>
        <source>Tavelin off: standard %1</source>
        <translation>Tavelin désactivé : %1 standard</translation>
    </message>
    <message>
        <source>Tavelin couldn't read its settings file</source>
        <translation>Tavelin n’a pas pu lire son fichier de réglages</translation>
    </message>
    <message>
        <source>Tavelin is using its default settings for now and won't change the file. Quit Tavelin, check the file, then open it again.</source>
        <translation>Tavelin utilise pour l’instant ses réglages par défaut et ne modifiera pas le fichier. Quittez Tavelin, vérifiez le fichier, puis rouvrez-le.</translation>
    </message>
    <message>
        <source>Tavelin is using the settings it could read and defaults for the others, and won't change the file. Quit Tavelin, check the file, then open it again.</source>
        <translation>Tavelin utilise les réglages qu’il a pu lire et les valeurs par défaut pour les autres, et ne modifiera pas le fichier. Quittez Tavelin, vérifiez le fichier, puis rouvrez-le.</translation>
    </message>
    <message>
        <source>The settings that could still be read were kept; the others are back to their defaults. The original file was kept as “%1”.</source>
        <translation>Les réglages encore lisibles ont été conservés ; les autres sont revenus à leurs valeurs par défaut. Le fichier d’origine a été conservé sous le nom « %1 ».</translation>
    </message>
    <message>
        <source>Tavelin started with its default settings. The original file was kept as “%1”, so nothing is lost.</source>
        <translation>Tavelin a démarré avec ses réglages par défaut. Le fichier d’origine a été conservé sous le nom « %1 », rien n’est donc perdu.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Afficher dans le Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Tavelin Capture Settings</source>
        <translation>Réglages de Tavelin Capture</translation>
    </message>
</context>
<context>
    <name>Actions</name>
    <message>
        <source>The screen could not be locked. %1</source>
        <translation>L’écran n’a pas pu être verrouillé. %1</translation>
    </message>
    <message>
        <source>This desktop has no system monitor to open.</source>
        <translation>Ce bureau n’a pas de moniteur système à ouvrir.</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>About Tavelin</source>
        <translation>À propos de Tavelin</translation>
    </message>
    <message>
        <source>Quit Tavelin</source>
        <translation>Quitter Tavelin</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>About Tavelin Capture</source>
        <translation>À propos de Tavelin Capture</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>Quit Tavelin Capture</source>
        <translation>Quitter Tavelin Capture</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>New Recording…</source>
        <translation>Nouvel enregistrement…</translation>
    </message>
    <message>
        <source>All Recordings</source>
        <translation>Tous les enregistrements</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fermer la fenêtre</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Réduire/agrandir</translation>
    </message>
</context>
<context>
    <name>Alerts</name>
    <message>
        <source>Version %1 (build %2)</source>
        <translation>Version %1 (compilation %2)</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Tavelin on / off</source>
        <translation>Tavelin activé / désactivé</translation>
    </message>
</context>
<context>
    <name>SidebarRow</name>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
</context>
<context>
    <name>SettingsPane</name>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Clavier</translation>
    </message>
    <message>
        <source>Windows Key</source>
        <translation>Touche Windows</translation>
    </message>
    <message>
        <source>Windows &amp; Alt-Tab</source>
        <translation>Fenêtres et Alt-Tab</translation>
    </message>
    <message>
        <source>Window Layouts</source>
        <translation>Dispositions des fenêtres</translation>
    </message>
    <message>
        <source>Taskbar</source>
        <translation>Barre des tâches</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>Mouse &amp; Scroll Wheel</source>
        <translation>Souris et molette</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>Gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
</context>
<context>
    <name>SettingsPages</name>
    <message>
        <source>Another program uses the Win key too: it opens its own menu as well.</source>
        <translation>Un autre programme utilise aussi la touche Win : il ouvre son propre menu en même temps.</translation>
    </message>
    <message>
        <source>To give the Win key to Tavelin alone, add Win95Keys=0 to ~/.icewm/preferences and restart icewm.</source>
        <translation>Pour laisser la touche Win à Tavelin seul, ajoutez Win95Keys=0 à ~/.icewm/preferences et redémarrez icewm.</translation>
    </message>
    <message>
        <source>Another program uses this shortcut. Pick another one.</source>
        <translation>Un autre programme utilise ce raccourci. Choisissez-en un autre.</translation>
    </message>
    <message>
        <source>PC-style keys: Ctrl shortcuts, Home/End, Alt menus</source>
        <translation>Touches façon PC : raccourcis Ctrl, Début/Fin, menus Alt</translation>
    </message>
    <message>
        <source>Enable Windows key shortcuts (Cmd)</source>
        <translation>Activer les raccourcis de la touche Windows (Cmd)</translation>
    </message>
    <message>
        <source>Snap windows and switch between them with Alt-Tab</source>
        <translation>Aimanter les fenêtres et passer de l’une à l’autre avec Alt-Tab</translation>
    </message>
    <message>
        <source>Remember where windows go</source>
        <translation>Retenir la place des fenêtres</translation>
    </message>
    <message>
        <source>Tavelin keeps one arrangement of your windows for each set of screens, and can put them back when you plug a screen in or out.</source>
        <translation>Tavelin garde une disposition de vos fenêtres pour chaque ensemble d’écrans, et peut les remettre en place quand vous branchez ou débranchez un écran.</translation>
    </message>
    <message>
        <source>Show the taskbar</source>
        <translation>Afficher la barre des tâches</translation>
    </message>
    <message>
        <source>Enable the Start menu</source>
        <translation>Activer le menu Démarrer</translation>
    </message>
    <message>
        <source>Clipboard history</source>
        <translation>Historique du presse-papiers</translation>
    </message>
    <message>
        <source>Screenshots and their editor</source>
        <translation>Les captures d’écran et leur éditeur</translation>
    </message>
    <message>
        <source>Screen recording and video editing</source>
        <translation>L’enregistrement de l’écran et le montage vidéo</translation>
    </message>
    <message>
        <source>Windows-style mouse, scroll wheel and pointer</source>
        <translation>Souris, molette et pointeur façon Windows</translation>
    </message>
    <message>
        <source>PC-style file handling in the Finder</source>
        <translation>Gestion des fichiers façon PC dans le Finder</translation>
    </message>
    <message>
        <source>PC-style file handling in the file manager</source>
        <translation>Gestion des fichiers façon PC dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>The keyboard works as on a Mac. %1 still turns Tavelin on or off.</source>
        <translation>Le clavier fonctionne comme sur un Mac. %1 active ou désactive toujours Tavelin.</translation>
    </message>
    <message>
        <source>The keyboard works as usual. %1 still turns Tavelin on or off.</source>
        <translation>Le clavier fonctionne comme d’habitude. %1 active ou désactive toujours Tavelin.</translation>
    </message>
    <message>
        <source>%1: not available (another program uses this shortcut)</source>
        <translation>%1 : indisponible (un autre programme utilise ce raccourci)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Enable Windows key shortcuts</source>
        <translation>Activer les raccourcis de la touche Windows</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Tavelin is on.</source>
        <translation>Tavelin est activé.</translation>
    </message>
    <message>
        <source>Tavelin is off: your Mac works as usual.</source>
        <translation>Tavelin est désactivé : votre Mac fonctionne comme d’habitude.</translation>
    </message>
    <message>
        <source>Tavelin is off: your computer works as usual.</source>
        <translation>Tavelin est désactivé : votre ordinateur fonctionne comme d’habitude.</translation>
    </message>
    <message>
        <source>Switch at any time with %1, from the menu bar, or with the tavelin://toggle URL.</source>
        <translation>Basculez à tout moment avec %1, depuis la barre des menus, ou avec l’adresse tavelin://toggle.</translation>
    </message>
    <message>
        <source>Show Welcome Guide</source>
        <translation>Afficher le guide de bienvenue</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Same as the Mac</source>
        <translation>Comme le Mac</translation>
    </message>
    <message>
        <source>The system&apos;s language</source>
        <translation>La langue du système</translation>
    </message>
    <message>
        <source>Takes effect when Tavelin restarts.</source>
        <translation>Prend effet au redémarrage de Tavelin.</translation>
    </message>
    <message>
        <source>Restart Tavelin</source>
        <translation>Redémarrer Tavelin</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Autorisations</translation>
    </message>
    <message>
        <source>Window thumbnails (taskbar previews and Alt-Tab)</source>
        <translation>Miniatures des fenêtres (aperçus de la barre des tâches et Alt-Tab)</translation>
    </message>
    <message>
        <source>Permissions stay valid after a Tavelin update. If a light stays orange, remove Tavelin from the list with −, then add it back with +.</source>
        <translation>Les autorisations restent valables après une mise à jour de Tavelin. Si un voyant reste orange, retirez Tavelin de la liste avec −, puis ajoutez-le de nouveau avec +.</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Démarrage</translation>
    </message>
    <message>
        <source>Open Tavelin at login</source>
        <translation>Ouvrir Tavelin à la connexion</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Copies what Tavelin runs on and how it is set up, plus its recent events, to paste into a message to support. Nothing personal is included: no file paths, app lists or names.</source>
        <translation>Copie ce sur quoi Tavelin fonctionne et comment il est réglé, avec ses événements récents, à coller dans un message à l’assistance. Rien de personnel n’y figure : ni chemins de fichiers, ni listes d’apps, ni noms.</translation>
    </message>
    <message>
        <source>Granted</source>
        <translation>Accordée</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Autoriser</translation>
    </message>
    <message>
        <source>Thumbnails use “Screen Recording”: macOS then shows its purple icon while capturing.</source>
        <translation>Les miniatures utilisent « Enregistrement de l’écran » : macOS affiche alors son icône violette pendant la capture.</translation>
    </message>
    <message>
        <source>Thumbnails use “Screen Recording”.</source>
        <translation>Les miniatures utilisent « Enregistrement de l’écran ».</translation>
    </message>
    <message>
        <source>Thumbnails use the %1 listed above.</source>
        <translation>Les miniatures utilisent « %1 », indiqué plus haut.</translation>
    </message>
    <message>
        <source>Without thumbnails: window icons and titles only; Tavelin never captures the screen.</source>
        <translation>Sans miniatures : seulement les icônes et les titres des fenêtres ; Tavelin ne capture jamais l’écran.</translation>
    </message>
    <message>
        <source>Restart Tavelin now?</source>
        <translation>Redémarrer Tavelin maintenant ?</translation>
    </message>
    <message>
        <source>The new language takes effect when Tavelin restarts.</source>
        <translation>La nouvelle langue prend effet au redémarrage de Tavelin.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Redémarrer maintenant</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Switch at any time with %1, from the Tavelin icon in the tray, or with the tavelin://toggle URL.</source>
        <translation>Basculez à tout moment avec %1, depuis l’icône de Tavelin dans la zone de notification, ou avec l’adresse tavelin://toggle.</translation>
    </message>
</context>
<context>
    <name>ClipboardPage</name>
    <message>
        <source>Turn off clipboard history?</source>
        <translation>Désactiver l&apos;historique du presse-papiers ?</translation>
    </message>
    <message>
        <source>Everything it kept, pinned items too, is deleted from this Mac.</source>
        <translation>Tout ce qu&apos;il a gardé, éléments épinglés compris, est effacé de ce Mac.</translation>
    </message>
    <message>
        <source>Everything it kept, pinned items too, is deleted from this computer.</source>
        <translation>Tout ce qu&apos;il a gardé, éléments épinglés compris, est effacé de cet ordinateur.</translation>
    </message>
    <message>
        <source>Turn Off and Delete</source>
        <translation>Désactiver et effacer</translation>
    </message>
    <message>
        <source>Open history</source>
        <translation>Ouvrir l&apos;historique</translation>
    </message>
    <message>
        <source>Keep %1 items</source>
        <translation>Garder %1 éléments</translation>
    </message>
    <message>
        <source>Keep images too</source>
        <translation>Garder aussi les images</translation>
    </message>
    <message>
        <source>Ignore passwords (password managers)</source>
        <translation>Ignorer les mots de passe (gestionnaires de mots de passe)</translation>
    </message>
    <message>
        <source>History is encrypted on this Mac (protected local key). Nothing is sent anywhere else.</source>
        <translation>L&apos;historique est chiffré sur ce Mac (clé locale protégée). Rien n&apos;est envoyé ailleurs.</translation>
    </message>
    <message>
        <source>History is encrypted on this computer (protected local key). Nothing is sent anywhere else.</source>
        <translation>L&apos;historique est chiffré sur cet ordinateur (clé locale protégée). Rien n&apos;est envoyé ailleurs.</translation>
    </message>
    <message>
        <source>Clear history…</source>
        <translation>Effacer l&apos;historique…</translation>
    </message>
    <message>
        <source>Empty the clipboard history?</source>
        <translation>Vider l&apos;historique du presse-papiers ?</translation>
    </message>
    <message>
        <source>Pinned items are kept.</source>
        <translation>Les éléments épinglés sont gardés.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
</context>
<context>
    <name>ClipEntry</name>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
</context>
<context>
    <name>ClipboardView</name>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>Clear all</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Your clipboard history is empty</source>
        <translation>Votre historique du presse-papiers est vide</translation>
    </message>
    <message>
        <source>No results</source>
        <translation>Aucun résultat</translation>
    </message>
</context>
<context>
    <name>ClipboardController</name>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
</context>
<context>
    <name>KeyboardPage</name>
    <message>
        <source>Remapping</source>
        <translation>Remappage</translation>
    </message>
    <message>
        <source>Smart (Windows-style Ctrl shortcuts)</source>
        <translation>Intelligent (raccourcis Ctrl façon Windows)</translation>
    </message>
    <message>
        <source>Full Ctrl ↔ Cmd swap</source>
        <translation>Échange complet Ctrl ↔ Cmd</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>On this desktop the keys and clicks other programs receive cannot be changed on their way: the remapping, Home/End, Ctrl+arrows, Ctrl+Backspace, Ctrl+click, the menu letters and F5 do not act in other programs.</source>
        <translation>Sur ce bureau, les touches et les clics que reçoivent les autres programmes ne peuvent pas être modifiés en chemin : le remappage, Début/Fin, Ctrl+flèches, Ctrl+Retour arrière, Ctrl+clic, les lettres des menus et F5 n&apos;agissent pas dans les autres programmes.</translation>
    </message>
    <message>
        <source>Let all Mac ⌘ shortcuts through (⌘C, ⌘V, ⌘D…)</source>
        <translation>Laisser passer tous les raccourcis ⌘ du Mac (⌘C, ⌘V, ⌘D…)</translation>
    </message>
    <message>
        <source>Keeps the Mac&apos;s ⌘ shortcuts (⌘C, ⌘S…) working everywhere. Win+letter shortcuts (Win+D, Win+E…) are then ignored.</source>
        <translation>Garde les raccourcis ⌘ du Mac (⌘C, ⌘S…) partout. Les raccourcis Win+lettre (Win+D, Win+E…) sont alors ignorés.</translation>
    </message>
    <message>
        <source>Home/End, Ctrl+arrows, Ctrl+Backspace like on Windows</source>
        <translation>Début/Fin, Ctrl+flèches, Ctrl+Retour arrière comme sous Windows</translation>
    </message>
    <message>
        <source>Ctrl+click selects several items, like on Windows</source>
        <translation>Ctrl+clic sélectionne plusieurs éléments, comme sous Windows</translation>
    </message>
    <message>
        <source>Works in every app, except those where Ctrl stays native. Off: Ctrl+click is the Mac&apos;s right click.</source>
        <translation>Fonctionne dans toutes les apps, sauf celles où Ctrl reste natif. Désactivé : Ctrl+clic est le clic droit du Mac.</translation>
    </message>
    <message>
        <source>Works in every app, except those where Ctrl stays native. Off: Ctrl+click is the system&apos;s right click.</source>
        <translation>Fonctionne dans toutes les apps, sauf celles où Ctrl reste natif. Désactivé : Ctrl+clic est le clic droit du système.</translation>
    </message>
    <message>
        <source>Alt alone shows the menu letters, like Windows</source>
        <translation>Alt seul affiche les lettres des menus, comme Windows</translation>
    </message>
    <message>
        <source>Tap Alt, then type the letter shown under a menu to open it. Esc puts the letters away.</source>
        <translation>Touchez Alt, puis tapez la lettre affichée sous un menu pour l&apos;ouvrir. Échap range les lettres.</translation>
    </message>
    <message>
        <source>Alt+F4 closes the window (not the app), F5 refreshes</source>
        <translation>Alt+F4 ferme la fenêtre (pas l&apos;app), F5 actualise</translation>
    </message>
    <message>
        <source>Ctrl+Alt+Delete and Ctrl+Shift+Esc open Activity Monitor</source>
        <translation>Ctrl+Alt+Suppr et Ctrl+Maj+Échap ouvrent le Moniteur d&apos;activité</translation>
    </message>
    <message>
        <source>Turn Tavelin on/off</source>
        <translation>Activer/désactiver Tavelin</translation>
    </message>
    <message>
        <source>Ctrl shortcuts</source>
        <translation>Raccourcis Ctrl</translation>
    </message>
    <message>
        <source>Apps where Ctrl stays native</source>
        <translation>Apps où Ctrl reste natif</translation>
    </message>
    <message>
        <source>Add an open app</source>
        <translation>Ajouter une app ouverte</translation>
    </message>
    <message>
        <source>Choose an app…</source>
        <translation>Choisir une app…</translation>
    </message>
    <message>
        <source>Full Ctrl ↔ Win swap</source>
        <translation>Échange complet Ctrl ↔ Win</translation>
    </message>
    <message>
        <source>Let all the desktop&apos;s Win shortcuts through</source>
        <translation>Laisser passer tous les raccourcis Win du bureau</translation>
    </message>
    <message>
        <source>Leaves the Win shortcuts to the desktop and its programs: Tavelin&apos;s Win+letter shortcuts (Win+D, Win+E…) are then ignored.</source>
        <translation>Laisse les raccourcis Win au bureau et à ses programmes : les raccourcis Win+lettre de Tavelin (Win+D, Win+E…) sont alors ignorés.</translation>
    </message>
    <message>
        <source>Ctrl+Alt+Delete and Ctrl+Shift+Esc open %1</source>
        <translation>Ctrl+Alt+Suppr et Ctrl+Maj+Échap ouvrent %1</translation>
    </message>
    <message>
        <source>Ctrl+Alt+Delete and Ctrl+Shift+Esc open the system monitor (this desktop has none)</source>
        <translation>Ctrl+Alt+Suppr et Ctrl+Maj+Échap ouvrent le moniteur système (ce bureau n’en a pas)</translation>
    </message>
</context>
<context>
    <name>LayoutsPage</name>
    <message>
        <source>%1 at %2</source>
        <translation>%1 à %2</translation>
    </message>
    <message>
        <source>1 window</source>
        <translation>1 fenêtre</translation>
    </message>
    <message numerus="yes">
        <source>%n windows</source>
        <translation>
            <numerusform>%n fenêtre</numerusform>
            <numerusform>%n fenêtres</numerusform>
        </translation>
    </message>
    <message>
        <source>These screens</source>
        <translation>Ces écrans</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Save Windows Now</source>
        <translation>Enregistrer les fenêtres maintenant</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Restore automatically</source>
        <translation>Restaurer automatiquement</translation>
    </message>
    <message>
        <source>When a screen is plugged in or out</source>
        <translation>Quand un écran est branché ou débranché</translation>
    </message>
    <message>
        <source>When Tavelin starts</source>
        <translation>Au démarrage de Tavelin</translation>
    </message>
    <message>
        <source>When an app opens (its own windows)</source>
        <translation>Quand une app s&apos;ouvre (ses propres fenêtres)</translation>
    </message>
    <message>
        <source>Desktops</source>
        <translation>Bureaux</translation>
    </message>
    <message>
        <source>Also put each window back on its own desktop</source>
        <translation>Remettre aussi chaque fenêtre sur son propre bureau</translation>
    </message>
    <message>
        <source>Windows on every desktop are saved and resized. With this on, a restore you ask for also carries each window back to the desktop it was saved on: you will see the desktops slide. Automatic restores never do this.</source>
        <translation>Les fenêtres de tous les bureaux sont enregistrées et redimensionnées. Avec cette option, une restauration demandée ramène aussi chaque fenêtre sur le bureau où elle a été enregistrée : vous verrez les bureaux glisser. Les restaurations automatiques ne le font jamais.</translation>
    </message>
    <message>
        <source>Saved layouts</source>
        <translation>Dispositions enregistrées</translation>
    </message>
    <message>
        <source>New layout name</source>
        <translation>Nom de la nouvelle disposition</translation>
    </message>
    <message>
        <source>Work, Presentation…</source>
        <translation>Travail, Présentation…</translation>
    </message>
    <message>
        <source>Save Current Windows</source>
        <translation>Enregistrer les fenêtres actuelles</translation>
    </message>
    <message>
        <source>Keep several arrangements and switch between them with the shortcut or the layout list.</source>
        <translation>Gardez plusieurs dispositions et passez de l&apos;une à l&apos;autre avec le raccourci ou la liste des dispositions.</translation>
    </message>
    <message>
        <source>Other screen setups</source>
        <translation>Autres configurations d&apos;écrans</translation>
    </message>
    <message>
        <source>Apps left alone</source>
        <translation>Apps laissées tranquilles</translation>
    </message>
    <message>
        <source>Add an app…</source>
        <translation>Ajouter une app…</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Raccourcis</translation>
    </message>
    <message>
        <source>Save windows</source>
        <translation>Enregistrer les fenêtres</translation>
    </message>
    <message>
        <source>Restore windows</source>
        <translation>Restaurer les fenêtres</translation>
    </message>
    <message>
        <source>Layout list</source>
        <translation>Liste des dispositions</translation>
    </message>
    <message>
        <source>Next saved layout</source>
        <translation>Disposition enregistrée suivante</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Enregistrée</translation>
    </message>
    <message>
        <source>Nothing saved for these screens yet.</source>
        <translation>Rien n&apos;est encore enregistré pour ces écrans.</translation>
    </message>
    <message>
        <source>these screens</source>
        <translation>ces écrans</translation>
    </message>
    <message>
        <source>other screens</source>
        <translation>autres écrans</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Layout %1</source>
        <translation>Disposition %1</translation>
    </message>
</context>
<context>
    <name>SettingsStyle</name>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
</context>
<context>
    <name>StartPage</name>
    <message>
        <source>Shortcut</source>
        <translation>Raccourci</translation>
    </message>
    <message>
        <source>Pressing Win (Cmd) alone opens Start</source>
        <translation>Appuyer sur Win (Cmd) seul ouvre Démarrer</translation>
    </message>
    <message>
        <source>Show your name at the bottom of Start</source>
        <translation>Afficher votre nom en bas de Démarrer</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Recherche</translation>
    </message>
    <message>
        <source>Apps</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Files (existing Spotlight index)</source>
        <translation>Fichiers (index Spotlight existant)</translation>
    </message>
    <message>
        <source>Calculator (type “12*7+3”)</source>
        <translation>Calculatrice (tapez « 12*7+3 »)</translation>
    </message>
    <message>
        <source>Type a path (/…, ~/…, file://) to open it directly. For safety, an app or a .pkg is only shown in the Finder.</source>
        <translation>Tapez un chemin (/…, ~/…, file://) pour l&apos;ouvrir directement. Par sécurité, une app ou un .pkg est seulement montré dans le Finder.</translation>
    </message>
    <message>
        <source>Clear recent items</source>
        <translation>Effacer les éléments récents</translation>
    </message>
    <message>
        <source>Pressing Win alone opens Start</source>
        <translation>Appuyer sur Win seul ouvre Démarrer</translation>
    </message>
    <message>
        <source>Files in your home folder</source>
        <translation>Fichiers de votre dossier personnel</translation>
    </message>
    <message>
        <source>Type a path (/…, ~/…, file://) to open it directly. For safety, a program or a desktop entry is only shown in the file manager.</source>
        <translation>Tapez un chemin (/…, ~/…, file://) pour l&apos;ouvrir directement. Par sécurité, un programme ou une entrée de bureau est seulement montré dans le gestionnaire de fichiers.</translation>
    </message>
</context>
<context>
    <name>WinKeysPage</name>
    <message>
        <source>Show desktop</source>
        <translation>Afficher le bureau</translation>
    </message>
    <message>
        <source>File manager</source>
        <translation>Gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>Verrouiller l&apos;écran</translation>
    </message>
    <message>
        <source>Run (opens Start)</source>
        <translation>Exécuter (ouvre Démarrer)</translation>
    </message>
    <message>
        <source>Open search</source>
        <translation>Ouvrir la recherche</translation>
    </message>
    <message>
        <source>Tavelin Settings</source>
        <translation>Réglages de Tavelin</translation>
    </message>
    <message>
        <source>Task view (Mission Control)</source>
        <translation>Vue des tâches (Mission Control)</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>Émoji</translation>
    </message>
    <message>
        <source>Window layouts</source>
        <translation>Dispositions de fenêtres</translation>
    </message>
    <message>
        <source>Minimize all</source>
        <translation>Tout réduire</translation>
    </message>
    <message>
        <source>Plain ⌘ + key: left to the Mac while “Let all Mac ⌘ shortcuts through” is on (Keyboard). Pick another shortcut, for example with ⌥.</source>
        <translation>⌘ + touche simple : laissé au Mac tant que « Laisser passer tous les raccourcis ⌘ du Mac » est activé (Clavier). Choisissez un autre raccourci, par exemple avec ⌥.</translation>
    </message>
    <message>
        <source>This shortcut opens the window switcher (Windows &amp; Alt-Tab). Pick another one.</source>
        <translation>Ce raccourci ouvre le sélecteur de fenêtres (Fenêtres et Alt-Tab). Choisissez-en un autre.</translation>
    </message>
    <message>
        <source>This desktop has no emoji picker.</source>
        <translation>Ce bureau n’a pas de sélecteur d’émojis.</translation>
    </message>
    <message>
        <source>On a Mac, the Windows key is Cmd (⌘). On a plugged-in PC keyboard, it&apos;s the actual Windows key.</source>
        <translation>Sur un Mac, la touche Windows est Cmd (⌘). Sur un clavier de PC branché, c&apos;est la vraie touche Windows.</translation>
    </message>
    <message>
        <source>Shortcuts marked Off are plain ⌘ + key: the Mac keeps them while “Let all Mac ⌘ shortcuts through” is on (Keyboard). Give one another shortcut, for example with ⌥, to use it.</source>
        <translation>Les raccourcis marqués Désactivé sont des ⌘ + touche simples : le Mac les garde tant que « Laisser passer tous les raccourcis ⌘ du Mac » est activé (Clavier). Donnez-leur un autre raccourci, par exemple avec ⌥, pour les utiliser.</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Raccourcis</translation>
    </message>
    <message>
        <source>Win+1…9 opens the taskbar app at that position</source>
        <translation>Win+1…9 ouvre l&apos;app de la barre des tâches à cette position</translation>
    </message>
    <message>
        <source>With Shift: a new window of that app (Win+Shift+3, 4 and 5 stay the Mac&apos;s screenshot shortcuts).</source>
        <translation>Avec Maj : une nouvelle fenêtre de cette app (Win+Maj+3, 4 et 5 restent les raccourcis de capture d&apos;écran du Mac).</translation>
    </message>
    <message>
        <source>With Shift: a new window of that app.</source>
        <translation>Avec Maj : une nouvelle fenêtre de cette app.</translation>
    </message>
    <message>
        <source>Even when the Mac&apos;s ⌘ shortcuts are let through (⌘1…9 no longer switch browser tabs)</source>
        <translation>Même quand les raccourcis ⌘ du Mac passent (⌘1…9 ne changent plus d&apos;onglet dans le navigateur)</translation>
    </message>
    <message>
        <source>Task view</source>
        <translation>Vue des tâches</translation>
    </message>
    <message>
        <source>Plain Win + key: left to the desktop while “Let all the desktop&apos;s Win shortcuts through” is on (Keyboard). Pick another shortcut, for example with Alt.</source>
        <translation>Win + touche simple : laissé au bureau tant que « Laisser passer tous les raccourcis Win du bureau » est activé (Clavier). Choisissez un autre raccourci, par exemple avec Alt.</translation>
    </message>
    <message>
        <source>The Windows key is the Win (Super) key of your keyboard.</source>
        <translation>La touche Windows est la touche Win (Super) de votre clavier.</translation>
    </message>
    <message>
        <source>Shortcuts marked Off are plain Win + key: the desktop keeps them while “Let all the desktop&apos;s Win shortcuts through” is on (Keyboard). Give one another shortcut, for example with Alt, to use it.</source>
        <translation>Les raccourcis marqués Désactivé sont des Win + touche simples : le bureau les garde tant que « Laisser passer tous les raccourcis Win du bureau » est activé (Clavier). Donnez-leur un autre raccourci, par exemple avec Alt, pour les utiliser.</translation>
    </message>
    <message>
        <source>Even when the desktop&apos;s Win shortcuts are let through</source>
        <translation>Même quand les raccourcis Win du bureau passent</translation>
    </message>
</context>
<context>
    <name>WindowsPage</name>
    <message>
        <source>My shortcuts</source>
        <translation>Mes raccourcis</translation>
    </message>
    <message>
        <source>Win+arrows</source>
        <translation>Win+flèches</translation>
    </message>
    <message>
        <source>Win+←/→ switches desktops, Win+↑ opens Mission Control</source>
        <translation>Win+←/→ change de bureau, Win+↑ ouvre Mission Control</translation>
    </message>
    <message>
        <source>Snaps the window (like Windows 11)</source>
        <translation>Ancre la fenêtre (comme Windows 11)</translation>
    </message>
    <message>
        <source>Ctrl(+Fn)+←/→ half screen (same arrow = original size), Ctrl+↑ full, Ctrl+↓ original size</source>
        <translation>Ctrl(+Fn)+←/→ moitié d&apos;écran (même flèche = taille d&apos;origine), Ctrl+↑ plein écran, Ctrl+↓ taille d&apos;origine</translation>
    </message>
    <message>
        <source>Native animated macOS tiling (uses your ⌘⌥⇧5 / 6 / F / R shortcuts)</source>
        <translation>Juxtaposition animée native de macOS (utilise vos raccourcis ⌘⌥⇧5 / 6 / F / R)</translation>
    </message>
    <message>
        <source>Ctrl+Shift+←/→ moves the window to the other display</source>
        <translation>Ctrl+Maj+←/→ déplace la fenêtre vers l&apos;autre écran</translation>
    </message>
    <message>
        <source>⌘+Ctrl+Shift+←/→ (Win+Ctrl+Shift) moves the window to the previous/next desktop</source>
        <translation>Ctrl+Maj+⌘+←/→ (Win+Ctrl+Maj) déplace la fenêtre vers le bureau précédent/suivant</translation>
    </message>
    <message>
        <source>Switch desktops without the slide animation</source>
        <translation>Changer de bureau sans l&apos;animation de glissement</translation>
    </message>
    <message>
        <source>Ctrl+Alt+←/→ third of the screen (2nd press: two thirds, 3rd: original size), Ctrl+Alt+↑ center third</source>
        <translation>Ctrl+Alt+←/→ tiers de l&apos;écran (2e appui : deux tiers, 3e : taille d&apos;origine), Ctrl+Alt+↑ tiers central</translation>
    </message>
    <message>
        <source>Two arrows together give a quarter: Ctrl(+Fn)+↑+→ top right, ↓+→ bottom right, ↓+← bottom left, ↑+← top left. In a quarter, one arrow moves it to the next quarter. To jump word by word, use Alt+←/→.</source>
        <translation>Deux flèches ensemble donnent un quart : Ctrl(+Fn)+↑+→ en haut à droite, ↓+→ en bas à droite, ↓+← en bas à gauche, ↑+← en haut à gauche. Dans un quart, une flèche la déplace vers le quart suivant. Pour sauter de mot en mot, utilisez Alt+←/→.</translation>
    </message>
    <message>
        <source>Snapping</source>
        <translation>Ancrage</translation>
    </message>
    <message>
        <source>Win+arrows snap the window (in “Snaps the window” mode)</source>
        <translation>Win+flèches ancrent la fenêtre (en mode « Ancre la fenêtre »)</translation>
    </message>
    <message>
        <source>Drag a window against a screen edge to dock it there</source>
        <translation>Glisser une fenêtre contre un bord de l&apos;écran pour l&apos;y ancrer</translation>
    </message>
    <message>
        <source>Corners: snap to quarters</source>
        <translation>Coins : ancrer en quarts</translation>
    </message>
    <message>
        <source>Drag to the top of the screen to maximize</source>
        <translation>Glisser en haut de l&apos;écran pour agrandir</translation>
    </message>
    <message>
        <source>Win+Shift+arrows moves to the other display</source>
        <translation>Win+Maj+flèches déplace vers l&apos;autre écran</translation>
    </message>
    <message>
        <source>Snap assist: suggest the other half</source>
        <translation>Assistant d&apos;ancrage : proposer l&apos;autre moitié</translation>
    </message>
    <message>
        <source>Green button of the windows</source>
        <translation>Bouton vert des fenêtres</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>Mac</translation>
    </message>
    <message>
        <source>Windows: rest the pointer on it to see six window layouts, like Windows 11&apos;s maximize button. Mac: macOS&apos;s own menu, as before.</source>
        <translation>Windows : posez le pointeur dessus pour voir six dispositions de fenêtres, comme le bouton Agrandir de Windows 11. Mac : le menu de macOS, comme avant.</translation>
    </message>
    <message>
        <source>Window layouts (Win+Z)</source>
        <translation>Dispositions de fenêtres (Win+Z)</translation>
    </message>
    <message>
        <source>Gap between windows</source>
        <translation>Espace entre les fenêtres</translation>
    </message>
    <message>
        <source>%1 px</source>
        <translation>%1 px</translation>
    </message>
    <message>
        <source>Alt-Tab</source>
        <translation>Alt-Tab</translation>
    </message>
    <message>
        <source>Alt+Tab opens the window switcher</source>
        <translation>Alt+Tab ouvre le sélecteur de fenêtres</translation>
    </message>
    <message>
        <source>Cmd+Tab shows all windows (replaces the macOS switcher)</source>
        <translation>Cmd+Tab montre toutes les fenêtres (remplace le sélecteur de macOS)</translation>
    </message>
    <message>
        <source>Option+Tab shows apps (one card per app); the right Option key keeps windows</source>
        <translation>Option+Tab montre les apps (une carte par app) ; la touche Option droite garde les fenêtres</translation>
    </message>
    <message>
        <source>Tap the shortcut twice quickly: the next window of the app you were in</source>
        <translation>Touchez deux fois vite le raccourci : la fenêtre suivante de l&apos;app où vous étiez</translation>
    </message>
    <message>
        <source>Show minimized windows too</source>
        <translation>Montrer aussi les fenêtres réduites</translation>
    </message>
    <message>
        <source>Include hidden apps</source>
        <translation>Inclure les apps masquées</translation>
    </message>
    <message>
        <source>Live thumbnails</source>
        <translation>Vignettes en direct</translation>
    </message>
    <message>
        <source>Windows from all desktops</source>
        <translation>Fenêtres de tous les bureaux</translation>
    </message>
    <message>
        <source>Only the display with the mouse pointer</source>
        <translation>Seulement l&apos;écran où est le pointeur</translation>
    </message>
    <message>
        <source>In the switcher: Tab / Shift+Tab or arrows to navigate, S to search (type the name, Enter opens), W closes the window, M minimizes it, Q quits the app, Esc cancels.</source>
        <translation>Dans le sélecteur : Tab / Maj+Tab ou les flèches pour naviguer, S pour chercher (tapez le nom, Entrée ouvre), W ferme la fenêtre, M la réduit, Q quitte l&apos;app, Échap annule.</translation>
    </message>
    <message>
        <source>Win+←/→ switches desktops</source>
        <translation>Win+←/→ change de bureau</translation>
    </message>
    <message>
        <source>Ctrl+←/→ half screen (same arrow = original size), Ctrl+↑ full, Ctrl+↓ original size</source>
        <translation>Ctrl+←/→ moitié d&apos;écran (même flèche = taille d&apos;origine), Ctrl+↑ plein écran, Ctrl+↓ taille d&apos;origine</translation>
    </message>
    <message>
        <source>Win+Ctrl+Shift+←/→ moves the window to the previous/next desktop</source>
        <translation>Win+Ctrl+Maj+←/→ déplace la fenêtre vers le bureau précédent/suivant</translation>
    </message>
    <message>
        <source>Win+Tab shows all windows</source>
        <translation>Win+Tab montre toutes les fenêtres</translation>
    </message>
    <message>
        <source>Left Alt+Tab shows apps (one card per app); the right Alt key keeps windows</source>
        <translation>Alt gauche+Tab montre les apps (une carte par app) ; la touche Alt droite garde les fenêtres</translation>
    </message>
</context>
<context>
    <name>ToastPanel</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>ImageExport</name>
    <message>
        <source>The screenshot could not be saved in “%1”: %2</source>
        <translation>La capture d’écran n’a pas pu être enregistrée dans « %1 » : %2</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>ce n’est pas un dossier</translation>
    </message>
    <message>
        <source>the folder cannot be made</source>
        <translation>le dossier ne peut pas être créé</translation>
    </message>
    <message>
        <source>every name is taken</source>
        <translation>tous les noms sont déjà pris</translation>
    </message>
    <message>
        <source>the picture cannot be encoded</source>
        <translation>l’image ne peut pas être encodée</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>Document PDF (*.pdf)</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>Image PNG (*.png)</translation>
    </message>
    <message>
        <source>JPEG picture (*.jpg *.jpeg)</source>
        <translation>Image JPEG (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Enregistrer la capture d’écran</translation>
    </message>
</context>
<context>
    <name>CaptureKind</name>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Scrolling</source>
        <translation>Défilement</translation>
    </message>
</context>
<context>
    <name>CaptureToolbar</name>
    <message>
        <source>Cancel (Esc)</source>
        <translation>Annuler (Échap)</translation>
    </message>
</context>
<context>
    <name>CaptureController</name>
    <message>
        <source>Screenshot copied</source>
        <translation>Capture d’écran copiée</translation>
    </message>
    <message>
        <source>Screenshot saved</source>
        <translation>Capture d’écran enregistrée</translation>
    </message>
    <message>
        <source>· Click to annotate</source>
        <translation>· Cliquez pour annoter</translation>
    </message>
    <message>
        <source>Text of the screenshot copied</source>
        <translation>Texte de la capture d’écran copié</translation>
    </message>
    <message>
        <source>No text found in the screenshot</source>
        <translation>Aucun texte trouvé dans la capture d’écran</translation>
    </message>
    <message>
        <source>The screenshot could not be taken</source>
        <translation>La capture d’écran n’a pas pu être prise</translation>
    </message>
</context>
<context>
    <name>CaptureHistory</name>
    <message>
        <source>Import pictures</source>
        <translation>Importer des images</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)</source>
        <translation>Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)</translation>
    </message>
</context>
<context>
    <name>CaptureHistoryWindow</name>
    <message>
        <source>Show in Finder</source>
        <translation>Afficher dans le Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Save…</source>
        <translation>Enregistrer…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Capture library</source>
        <translation>Bibliothèque de captures</translation>
    </message>
    <message>
        <source>Search by name or date</source>
        <translation>Rechercher par nom ou par date</translation>
    </message>
    <message>
        <source>Import image…</source>
        <translation>Importer une image…</translation>
    </message>
    <message>
        <source>Add any picture to style or annotate it (you can also drop it here)</source>
        <translation>Ajoutez n’importe quelle image pour la mettre en forme ou l’annoter (vous pouvez aussi la déposer ici)</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Delete all…</source>
        <translation>Tout supprimer…</translation>
    </message>
    <message>
        <source>Your recent screenshots will appear here. Drop a picture here to add it.</source>
        <translation>Vos captures d’écran récentes apparaîtront ici. Déposez une image ici pour l’ajouter.</translation>
    </message>
    <message>
        <source>No screenshot matches.</source>
        <translation>Aucune capture ne correspond.</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Empty the capture library?</source>
        <translation>Vider la bibliothèque de captures ?</translation>
    </message>
    <message>
        <source>This can't be undone.</source>
        <translation>Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Open in editor</source>
        <translation>Ouvrir dans l’éditeur</translation>
    </message>
    <message numerus="yes">
        <source>%n screenshots</source>
        <translation>
            <numerusform>%n capture d’écran</numerusform>
            <numerusform>%n captures d’écran</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TimedScreenshots</name>
    <message>
        <source>Timed screenshots %1</source>
        <translation>Captures programmées %1</translation>
    </message>
    <message>
        <source>Timed screenshots every %1 s</source>
        <translation>Captures programmées toutes les %1 s</translation>
    </message>
</context>
<context>
    <name>PinnedCapture</name>
    <message>
        <source>Drag to move · scroll to resize · Esc or double-click to close</source>
        <translation>Faites glisser pour déplacer · faites défiler pour redimensionner · Échap ou double-clic pour fermer</translation>
    </message>
    <message>
        <source>Screenshot copied</source>
        <translation>Capture d’écran copiée</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Save…</source>
        <translation>Enregistrer…</translation>
    </message>
    <message>
        <source>Normal opacity</source>
        <translation>Opacité normale</translation>
    </message>
    <message>
        <source>Semi-transparent</source>
        <translation>Semi-transparent</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>LongCapture</name>
    <message>
        <source>Scrolling screenshot… Press Esc to stop</source>
        <translation>Capture défilante… Appuyez sur Échap pour arrêter</translation>
    </message>
</context>
<context>
    <name>CaptureOverlayWindow</name>
    <message>
        <source>Scroll to capture more</source>
        <translation>Faites défiler pour capturer davantage</translation>
    </message>
    <message>
        <source>Too fast: scroll back a little</source>
        <translation>Trop rapide : revenez un peu en arrière</translation>
    </message>
</context>
<context>
    <name>MenuBuilder</name>
    <message>
        <source>No recordings yet</source>
        <translation>Aucun enregistrement pour l’instant</translation>
    </message>
    <message>
        <source>Open the videos folder</source>
        <translation>Ouvrir le dossier des vidéos</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Arrêter l’enregistrement</translation>
    </message>
    <message>
        <source>Tavelin: on</source>
        <translation>Tavelin : activé</translation>
    </message>
    <message>
        <source>Tavelin: off</source>
        <translation>Tavelin : désactivé</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>Capture region</source>
        <translation>Capturer une zone</translation>
    </message>
    <message>
        <source>Capture window</source>
        <translation>Capturer une fenêtre</translation>
    </message>
    <message>
        <source>Capture the whole screen</source>
        <translation>Capturer tout l’écran</translation>
    </message>
    <message>
        <source>Repeat last region</source>
        <translation>Répéter la dernière zone</translation>
    </message>
    <message>
        <source>Scrolling screenshot</source>
        <translation>Capture défilante</translation>
    </message>
    <message>
        <source>All recordings…</source>
        <translation>Tous les enregistrements…</translation>
    </message>
    <message>
        <source>Stop timed screenshots</source>
        <translation>Arrêter les captures programmées</translation>
    </message>
    <message>
        <source>Timed screenshots (every %1 s)</source>
        <translation>Captures programmées (toutes les %1 s)</translation>
    </message>
    <message>
        <source>Capture library…</source>
        <translation>Bibliothèque de captures…</translation>
    </message>
    <message>
        <source>Save window layout</source>
        <translation>Enregistrer la disposition des fenêtres</translation>
    </message>
    <message>
        <source>Restore window layout</source>
        <translation>Restaurer la disposition des fenêtres</translation>
    </message>
    <message>
        <source>Window layouts…</source>
        <translation>Dispositions des fenêtres…</translation>
    </message>
    <message>
        <source>Hide the desktop icons</source>
        <translation>Masquer les icônes du bureau</translation>
    </message>
    <message>
        <source>Hide menu bar icons</source>
        <translation>Masquer les icônes de la barre des menus</translation>
    </message>
    <message>
        <source>Show hidden menu bar icons</source>
        <translation>Afficher les icônes masquées de la barre des menus</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>Quit Tavelin</source>
        <translation>Quitter Tavelin</translation>
    </message>
    <message>
        <source>Hide tray icons</source>
        <translation>Masquer les icônes de la zone de notification</translation>
    </message>
    <message>
        <source>Show hidden tray icons</source>
        <translation>Afficher les icônes masquées de la zone de notification</translation>
    </message>
</context>
<context>
    <name>RecordingMenu</name>
    <message>
        <source>Deleting…</source>
        <translation>Suppression…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement…</translation>
    </message>
    <message>
        <source>Paused · </source>
        <translation>En pause · </translation>
    </message>
    <message>
        <source>Recording · </source>
        <translation>Enregistrement · </translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Arrêter l’enregistrement</translation>
    </message>
    <message>
        <source>Pause recording</source>
        <translation>Mettre l’enregistrement en pause</translation>
    </message>
    <message>
        <source>Resume recording</source>
        <translation>Reprendre l’enregistrement</translation>
    </message>
    <message>
        <source>Start over…</source>
        <translation>Recommencer…</translation>
    </message>
    <message>
        <source>Delete the recording…</source>
        <translation>Supprimer l’enregistrement…</translation>
    </message>
    <message>
        <source>Show the control bar</source>
        <translation>Afficher la barre de contrôle</translation>
    </message>
    <message>
        <source>Open the recorder</source>
        <translation>Ouvrir l’enregistreur</translation>
    </message>
    <message>
        <source>Record the screen…</source>
        <translation>Enregistrer l’écran…</translation>
    </message>
    <message>
        <source>Record a window…</source>
        <translation>Enregistrer une fenêtre…</translation>
    </message>
    <message>
        <source>Record an area…</source>
        <translation>Enregistrer une zone…</translation>
    </message>
    <message>
        <source>Record the camera only…</source>
        <translation>Enregistrer la caméra seule…</translation>
    </message>
    <message>
        <source>Recent recordings</source>
        <translation>Enregistrements récents</translation>
    </message>
    <message>
        <source>Prompter</source>
        <translation>Prompteur</translation>
    </message>
</context>
<context>
    <name>DiagnosticReportButton</name>
    <message>
        <source>Copy Diagnostic Report</source>
        <translation>Copier le rapport de diagnostic</translation>
    </message>
</context>
<context>
    <name>CopiedMark</name>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
</context>
<context>
    <name>HotKeyRow</name>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Press the shortcut…</source>
        <translation>Appuyez sur le raccourci…</translation>
    </message>
</context>
<context>
    <name>FolderRow</name>
    <message>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
</context>
<context>
    <name>Privacy</name>
    <message>
        <source>Tavelin moves other programs&apos; windows only in an X11 session whose window manager follows the freedesktop window-manager hints (EWMH).</source>
        <translation>Tavelin ne déplace les fenêtres des autres programmes que dans une session X11 dont le gestionnaire de fenêtres suit les conventions freedesktop (EWMH).</translation>
    </message>
    <message>
        <source>Tavelin types and clicks through /dev/uinput: your user needs write access to it (a udev rule gives it).</source>
        <translation>Tavelin tape et clique au moyen de /dev/uinput : votre utilisateur doit pouvoir y écrire (une règle udev le permet).</translation>
    </message>
    <message>
        <source>Tavelin controls other programs&apos; windows and types for you only once you allow it.</source>
        <translation>Tavelin ne commande les fenêtres des autres programmes et ne tape pour vous qu’une fois que vous l’avez autorisé.</translation>
    </message>
    <message>
        <source>Tavelin hears the keyboard and mouse through the X server&apos;s XInput 2.2 and XTest extensions, which this display does not offer.</source>
        <translation>Tavelin entend le clavier et la souris au moyen des extensions XInput 2.2 et XTest du serveur X, que cet écran n’offre pas.</translation>
    </message>
    <message>
        <source>Tavelin hears the keyboard and mouse only in an X11 session.</source>
        <translation>Tavelin n’entend le clavier et la souris que dans une session X11.</translation>
    </message>
    <message>
        <source>Tavelin can capture the screen only in a graphical session.</source>
        <translation>Tavelin ne peut capturer l’écran que dans une session graphique.</translation>
    </message>
    <message>
        <source>Tavelin captures the screen only once you allow it.</source>
        <translation>Tavelin ne capture l’écran qu’une fois que vous l’avez autorisé.</translation>
    </message>
</context>
<context>
    <name>ScreenLock</name>
    <message>
        <source>Neither the desktop&apos;s screen saver nor the login manager could lock the session (%1; %2).</source>
        <translation>Ni l’économiseur d’écran du bureau ni le gestionnaire de connexion n’ont pu verrouiller la session (%1 ; %2).</translation>
    </message>
</context>
<context>
    <name>PowerActions</name>
    <message>
        <source>The login manager refused the request (%1).</source>
        <translation>Le gestionnaire de connexion a refusé la demande (%1).</translation>
    </message>
</context>
<context>
    <name>CaptureLink</name>
    <message>
        <source>Tavelin Capture isn&apos;t installed</source>
        <translation>Tavelin Capture n’est pas installé</translation>
    </message>
</context>
<context>
    <name>MouseDevices</name>
    <message>
        <source>Mouse</source>
        <translation>Souris</translation>
    </message>
</context>
<context>
    <name>SecureInputAlert</name>
    <message>
        <source>%1 is blocking your keyboard</source>
        <translation>%1 bloque votre clavier</translation>
    </message>
    <message>
        <source>%1 kept the keyboard in secure mode, the protection macOS turns on while you type a password, and didn't turn it off. Until that mode ends, no app sees your keys: Tavelin's shortcuts (Ctrl+C, Ctrl+V, Alt+Tab…) are paused. Restarting %1 fixes it.</source>
        <translation>%1 a laissé le clavier en mode sécurisé, la protection que macOS active pendant la saisie d’un mot de passe, sans le désactiver. Tant que ce mode dure, aucune app ne voit vos touches : les raccourcis de Tavelin (Ctrl+C, Ctrl+V, Alt+Tab…) sont en pause. Redémarrer %1 règle le problème.</translation>
    </message>
    <message>
        <source>macOS kept the keyboard in secure mode after a password. Until that mode ends, no app sees your keys: Tavelin's shortcuts (Ctrl+C, Ctrl+V, Alt+Tab…) are paused. Lock your Mac (⌃⌘Q), then unlock it: that fixes it.</source>
        <translation>macOS a laissé le clavier en mode sécurisé après un mot de passe. Tant que ce mode dure, aucune app ne voit vos touches : les raccourcis de Tavelin (Ctrl+C, Ctrl+V, Alt+Tab…) sont en pause. Verrouillez votre Mac (⌃⌘Q), puis déverrouillez-le : cela règle le problème.</translation>
    </message>
    <message>
        <source>Restart %1</source>
        <translation>Redémarrer %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SecureInputAlertView</name>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
</context>
<context>
    <name>SecureInputWatch</name>
    <message>
        <source>Your keyboard is free again: Tavelin's shortcuts work.</source>
        <translation>Votre clavier est de nouveau libre : les raccourcis de Tavelin fonctionnent.</translation>
    </message>
    <message>
        <source>An app</source>
        <translation>Une app</translation>
    </message>
</context>
<context>
    <name>WindowCard</name>
    <message>
        <source>Other desktop</source>
        <translation>Autre bureau</translation>
    </message>
</context>
<context>
    <name>AltTabView</name>
    <message>
        <source>S to search · W closes · M minimizes · Q quits</source>
        <translation>S pour chercher · W ferme · M réduit · Q quitte</translation>
    </message>
    <message>
        <source>Type an app or window name…</source>
        <translation>Tapez le nom d’une app ou d’une fenêtre…</translation>
    </message>
    <message>
        <source>· no windows</source>
        <translation>· aucune fenêtre</translation>
    </message>
</context>
<context>
    <name>AutoscrollBadge</name>
    <message>
        <source>Autoscroll</source>
        <translation>Défilement automatique</translation>
    </message>
</context>
<context>
    <name>FillSuggestView</name>
    <message>
        <source>Choose a window to fill this space</source>
        <translation>Choisissez une fenêtre pour remplir cet espace</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Passer</translation>
    </message>
</context>
<context>
    <name>SnapLayoutsView</name>
    <message>
        <source>Window layouts</source>
        <translation>Dispositions des fenêtres</translation>
    </message>
</context>
<context>
    <name>LayoutPickerView</name>
    <message>
        <source>Window layouts</source>
        <translation>Dispositions des fenêtres</translation>
    </message>
    <message>
        <source>No saved layouts for these screens yet.</source>
        <translation>Aucune disposition enregistrée pour ces écrans pour l’instant.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>These screens (%1)</source>
        <translation>Ces écrans (%1)</translation>
    </message>
</context>
<context>
    <name>MarkupTool</name>
    <message>
        <source>Select and move (A); double-click text to edit it</source>
        <translation>Sélectionner et déplacer (A) ; double-cliquer sur un texte pour le modifier</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Stylo</translation>
    </message>
    <message>
        <source>Highlighter</source>
        <translation>Surligneur</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>Surligner</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Flèche</translation>
    </message>
    <message>
        <source>Shapes: lines, arrows, callouts and marks</source>
        <translation>Formes : lignes, flèches, bulles et marques</translation>
    </message>
    <message>
        <source>Shapes</source>
        <translation>Formes</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Cadre</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Cercle</translation>
    </message>
    <message>
        <source>Text box: draw a box, then type</source>
        <translation>Zone de texte : tracer un cadre, puis taper</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Blur or pixelate</source>
        <translation>Flouter ou pixeliser</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Spotlight: darkens everything but the area drawn</source>
        <translation>Projecteur : assombrit tout sauf la zone tracée</translation>
    </message>
    <message>
        <source>Spotlight</source>
        <translation>Projecteur</translation>
    </message>
    <message>
        <source>Magnifier: enlarges a detail</source>
        <translation>Loupe : agrandit un détail</translation>
    </message>
    <message>
        <source>Magnify</source>
        <translation>Loupe</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Numéro</translation>
    </message>
    <message>
        <source>Emoji sticker</source>
        <translation>Autocollant emoji</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>Emoji</translation>
    </message>
    <message>
        <source>Eraser: removes the drawings it touches</source>
        <translation>Gomme : efface les dessins qu’elle touche</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Gomme</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recadrer</translation>
    </message>
</context>
<context>
    <name>SnapShape</name>
    <message>
        <source>Line</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Flèche</translation>
    </message>
    <message>
        <source>Double arrow</source>
        <translation>Double flèche</translation>
    </message>
    <message>
        <source>Elbow connector</source>
        <translation>Connecteur en coude</translation>
    </message>
    <message>
        <source>Elbow arrow</source>
        <translation>Flèche en coude</translation>
    </message>
    <message>
        <source>Elbow double arrow</source>
        <translation>Double flèche en coude</translation>
    </message>
    <message>
        <source>Curved connector</source>
        <translation>Connecteur courbe</translation>
    </message>
    <message>
        <source>Curved arrow</source>
        <translation>Flèche courbe</translation>
    </message>
    <message>
        <source>Curved double arrow</source>
        <translation>Double flèche courbe</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Courbe</translation>
    </message>
    <message>
        <source>Freeform shape</source>
        <translation>Forme libre</translation>
    </message>
    <message>
        <source>Scribble</source>
        <translation>Gribouillis</translation>
    </message>
    <message>
        <source>Arc</source>
        <translation>Arc</translation>
    </message>
    <message>
        <source>Double bracket</source>
        <translation>Double crochet</translation>
    </message>
    <message>
        <source>Double brace</source>
        <translation>Double accolade</translation>
    </message>
    <message>
        <source>Left bracket</source>
        <translation>Crochet gauche</translation>
    </message>
    <message>
        <source>Right bracket</source>
        <translation>Crochet droit</translation>
    </message>
    <message>
        <source>Left brace</source>
        <translation>Accolade gauche</translation>
    </message>
    <message>
        <source>Right brace</source>
        <translation>Accolade droite</translation>
    </message>
    <message>
        <source>Right arrow</source>
        <translation>Flèche droite</translation>
    </message>
    <message>
        <source>Left arrow</source>
        <translation>Flèche gauche</translation>
    </message>
    <message>
        <source>Up arrow</source>
        <translation>Flèche haut</translation>
    </message>
    <message>
        <source>Down arrow</source>
        <translation>Flèche bas</translation>
    </message>
    <message>
        <source>Left-right arrow</source>
        <translation>Flèche gauche-droite</translation>
    </message>
    <message>
        <source>Up-down arrow</source>
        <translation>Flèche haut-bas</translation>
    </message>
    <message>
        <source>Four-way arrow</source>
        <translation>Flèche à quatre pointes</translation>
    </message>
    <message>
        <source>Left-right-up arrow</source>
        <translation>Flèche gauche-droite-haut</translation>
    </message>
    <message>
        <source>Bent arrow</source>
        <translation>Flèche coudée</translation>
    </message>
    <message>
        <source>U-turn arrow</source>
        <translation>Flèche en demi-tour</translation>
    </message>
    <message>
        <source>Left-up arrow</source>
        <translation>Flèche gauche-haut</translation>
    </message>
    <message>
        <source>Bent-up arrow</source>
        <translation>Flèche coudée vers le haut</translation>
    </message>
    <message>
        <source>Curved right arrow</source>
        <translation>Flèche courbe vers la droite</translation>
    </message>
    <message>
        <source>Curved left arrow</source>
        <translation>Flèche courbe vers la gauche</translation>
    </message>
    <message>
        <source>Curved up arrow</source>
        <translation>Flèche courbe vers le haut</translation>
    </message>
    <message>
        <source>Curved down arrow</source>
        <translation>Flèche courbe vers le bas</translation>
    </message>
    <message>
        <source>Striped arrow</source>
        <translation>Flèche rayée</translation>
    </message>
    <message>
        <source>Notched arrow</source>
        <translation>Flèche à encoche</translation>
    </message>
    <message>
        <source>Pentagon arrow</source>
        <translation>Flèche pentagone</translation>
    </message>
    <message>
        <source>Chevron</source>
        <translation>Chevron</translation>
    </message>
    <message>
        <source>Right arrow callout</source>
        <translation>Bulle flèche droite</translation>
    </message>
    <message>
        <source>Down arrow callout</source>
        <translation>Bulle flèche bas</translation>
    </message>
    <message>
        <source>Left arrow callout</source>
        <translation>Bulle flèche gauche</translation>
    </message>
    <message>
        <source>Up arrow callout</source>
        <translation>Bulle flèche haut</translation>
    </message>
    <message>
        <source>Left-right arrow callout</source>
        <translation>Bulle flèche gauche-droite</translation>
    </message>
    <message>
        <source>Four-way arrow callout</source>
        <translation>Bulle flèche à quatre pointes</translation>
    </message>
    <message>
        <source>Circular arrow</source>
        <translation>Flèche circulaire</translation>
    </message>
    <message>
        <source>Speech bubble</source>
        <translation>Bulle de dialogue</translation>
    </message>
    <message>
        <source>Oval speech bubble</source>
        <translation>Bulle de dialogue ovale</translation>
    </message>
    <message>
        <source>Rounded box</source>
        <translation>Cadre arrondi</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>Étoile</translation>
    </message>
    <message>
        <source>Tick</source>
        <translation>Coche</translation>
    </message>
    <message>
        <source>Cross</source>
        <translation>Croix</translation>
    </message>
    <message>
        <source>Marker arrow</source>
        <translation>Flèche marqueur</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Lignes</translation>
    </message>
    <message>
        <source>Arrows</source>
        <translation>Flèches</translation>
    </message>
    <message>
        <source>Callouts and marks</source>
        <translation>Bulles et marques</translation>
    </message>
</context>
<context>
    <name>LayerLabels</name>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Number %1</source>
        <translation>Numéro %1</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Stylo</translation>
    </message>
    <message>
        <source>Highlighter</source>
        <translation>Surligneur</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Flèche</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Cadre</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Cercle</translation>
    </message>
    <message>
        <source>Black box</source>
        <translation>Cadre noir</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Spotlight</source>
        <translation>Projecteur</translation>
    </message>
    <message>
        <source>Magnify</source>
        <translation>Loupe</translation>
    </message>
</context>
<context>
    <name>KeyboardLanguageButton</name>
    <message>
        <source>Keyboard Settings…</source>
        <translation>Réglages du clavier…</translation>
    </message>
</context>
<context>
    <name>QuickSettings</name>
    <message>
        <source>Focus</source>
        <translation>Concentration</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Écran</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Capture d’écran</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Captures</source>
        <translation>Captures</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>Stay awake</source>
        <translation>Rester éveillé</translation>
    </message>
    <message>
        <source>Keeps the Mac awake with the lid closed</source>
        <translation>Garde le Mac éveillé écran rabattu</translation>
    </message>
    <message>
        <source>Keeps your computer awake with the lid closed</source>
        <translation>Garde votre ordinateur éveillé écran rabattu</translation>
    </message>
    <message>
        <source>Dark mode</source>
        <translation>Mode sombre</translation>
    </message>
    <message>
        <source>Switches the Mac between light and dark</source>
        <translation>Fait passer le Mac du clair au sombre</translation>
    </message>
    <message>
        <source>Switches your computer between light and dark</source>
        <translation>Fait passer votre ordinateur du clair au sombre</translation>
    </message>
</context>
<context>
    <name>QuickSettingsView</name>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Keyboard light</source>
        <translation>Éclairage du clavier</translation>
    </message>
    <message>
        <source>Keyboard light settings</source>
        <translation>Réglages de l’éclairage du clavier</translation>
    </message>
    <message>
        <source>Tavelin on / off</source>
        <translation>Tavelin activé / désactivé</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Sound output</source>
        <translation>Sortie audio</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Output device</source>
        <translation>Périphérique de sortie</translation>
    </message>
    <message>
        <source>Spatial audio</source>
        <translation>Audio spatial</translation>
    </message>
    <message>
        <source>Set by macOS for headphones that support it, from Control Centre › Sound.</source>
        <translation>Réglé par macOS pour les écouteurs compatibles, depuis le Centre de contrôle › Son.</translation>
    </message>
    <message>
        <source>Set by your computer for headphones that support it, from the desktop&apos;s sound settings.</source>
        <translation>Réglé par votre ordinateur pour les écouteurs compatibles, depuis les réglages du son du bureau.</translation>
    </message>
    <message>
        <source>Volume mixer</source>
        <translation>Mélangeur de volume</translation>
    </message>
    <message>
        <source>Sound settings</source>
        <translation>Réglages du son</translation>
    </message>
    <message>
        <source>More volume settings</source>
        <translation>Plus de réglages du volume</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Turn the keyboard light off</source>
        <translation>Éteindre l’éclairage du clavier</translation>
    </message>
    <message>
        <source>Turn the keyboard light on</source>
        <translation>Allumer l’éclairage du clavier</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Réactiver le son</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Couper le son</translation>
    </message>
</context>
<context>
    <name>TrayView</name>
    <message>
        <source>The Mac stays awake with the lid closed</source>
        <translation>Le Mac reste éveillé écran rabattu</translation>
    </message>
    <message>
        <source>The computer stays awake with the lid closed</source>
        <translation>L’ordinateur reste éveillé écran rabattu</translation>
    </message>
    <message>
        <source>Quick settings</source>
        <translation>Réglages rapides</translation>
    </message>
</context>
<context>
    <name>StatusIconsView</name>
    <message>
        <source>Hide icons</source>
        <translation>Masquer les icônes</translation>
    </message>
    <message>
        <source>Show hidden icons</source>
        <translation>Afficher les icônes masquées</translation>
    </message>
    <message>
        <source>Show or hide menu bar icons</source>
        <translation>Afficher ou masquer les icônes de la barre des menus</translation>
    </message>
    <message>
        <source>Hidden icons start here</source>
        <translation>Les icônes masquées commencent ici</translation>
    </message>
    <message>
        <source>Show or hide tray icons</source>
        <translation>Afficher ou masquer les icônes de la zone de notification</translation>
    </message>
</context>
<context>
    <name>ClockButton</name>
    <message>
        <source>1 new notification</source>
        <translation>1 nouvelle notification</translation>
    </message>
    <message>
        <source>%1 new notifications</source>
        <translation>%1 nouvelles notifications</translation>
    </message>
</context>
<context>
    <name>CalendarFlyout</name>
    <message>
        <source>Show calendar</source>
        <translation>Afficher le calendrier</translation>
    </message>
    <message>
        <source>Hide calendar</source>
        <translation>Masquer le calendrier</translation>
    </message>
    <message>
        <source>Open Calendar</source>
        <translation>Ouvrir le calendrier</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>Lu</translation>
    </message>
    <message>
        <source>Tu</source>
        <translation>Ma</translation>
    </message>
    <message>
        <source>We</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>Th</source>
        <translation>Je</translation>
    </message>
    <message>
        <source>Fr</source>
        <translation>Ve</translation>
    </message>
    <message>
        <source>Sa</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Su</source>
        <translation>Di</translation>
    </message>
</context>
<context>
    <name>NotificationTexts</name>
    <message>
        <source>+1 notification</source>
        <translation>+1 notification</translation>
    </message>
    <message>
        <source>+%1 notifications</source>
        <translation>+%1 notifications</translation>
    </message>
    <message>
        <source>now</source>
        <translation>maintenant</translation>
    </message>
    <message>
        <source>%1 min ago</source>
        <translation>il y a %1 min</translation>
    </message>
</context>
<context>
    <name>NotificationCentre</name>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Ne pas déranger</translation>
    </message>
    <message>
        <source>Clear all</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>No new notifications</source>
        <translation>Aucune nouvelle notification</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>Afficher moins</translation>
    </message>
    <message>
        <source>Clear this stack</source>
        <translation>Effacer cette pile</translation>
    </message>
</context>
<context>
    <name>NotificationsFlyout</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Ne pas déranger</translation>
    </message>
    <message>
        <source>Do not disturb (Focus)</source>
        <translation>Ne pas déranger (Concentration)</translation>
    </message>
    <message>
        <source>Clear all</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>No new notifications</source>
        <translation>Aucune nouvelle notification</translation>
    </message>
    <message>
        <source>Clear notifications from this app</source>
        <translation>Effacer les notifications de cette app</translation>
    </message>
</context>
<context>
    <name>RecentCapturesFlyout</name>
    <message>
        <source>Screenshots</source>
        <translation>Captures d’écran</translation>
    </message>
    <message>
        <source>See all</source>
        <translation>Tout afficher</translation>
    </message>
    <message>
        <source>Show screenshots</source>
        <translation>Afficher les captures d’écran</translation>
    </message>
    <message>
        <source>Hide screenshots</source>
        <translation>Masquer les captures d’écran</translation>
    </message>
</context>
<context>
    <name>PreviewRow</name>
    <message>
        <source>Close window</source>
        <translation>Fermer la fenêtre</translation>
    </message>
</context>
<context>
    <name>TaskbarIconButton</name>
    <message>
        <source>%1 notifications</source>
        <translation>%1 notifications</translation>
    </message>
</context>
<context>
    <name>TaskbarModel</name>
    <message>
        <source>Could not be started again</source>
        <translation>Impossible de la relancer</translation>
    </message>
    <message>
        <source>It did not tell how it was started: it cannot be started again from here</source>
        <translation>Elle n’a pas indiqué comment elle a été lancée : impossible de la relancer d’ici</translation>
    </message>
</context>
<context>
    <name>TaskbarView</name>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Show desktop</source>
        <translation>Afficher le bureau</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message numerus="yes">
        <source>%n more</source>
        <translation>
            <numerusform>%n de plus</numerusform>
            <numerusform>%n de plus</numerusform>
        </translation>
    </message>
    <message>
        <source>Icon size</source>
        <translation>Taille des icônes</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Petites</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyennes</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grandes</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>Très grandes</translation>
    </message>
    <message>
        <source>Floating taskbar (Dock style)</source>
        <translation>Barre des tâches flottante (façon Dock)</translation>
    </message>
    <message>
        <source>Floating taskbar</source>
        <translation>Barre des tâches flottante</translation>
    </message>
    <message>
        <source>Full-width taskbar</source>
        <translation>Barre des tâches pleine largeur</translation>
    </message>
    <message>
        <source>Show the desktop icons</source>
        <translation>Afficher les icônes du bureau</translation>
    </message>
    <message>
        <source>Hide the desktop icons</source>
        <translation>Masquer les icônes du bureau</translation>
    </message>
    <message>
        <source>Taskbar settings…</source>
        <translation>Réglages de la barre des tâches…</translation>
    </message>
</context>
<context>
    <name>BarHoverCard</name>
    <message>
        <source>Not open · click to launch</source>
        <translation>Fermée · cliquer pour l’ouvrir</translation>
    </message>
    <message>
        <source>No open windows · click to open one</source>
        <translation>Aucune fenêtre ouverte · cliquer pour en ouvrir une</translation>
    </message>
</context>
<context>
    <name>AppButtonMenu</name>
    <message>
        <source>Pinned files</source>
        <translation>Fichiers épinglés</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Détacher</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Pin to this list</source>
        <translation>Épingler à cette liste</translation>
    </message>
    <message>
        <source>Show recent files from all your folders…</source>
        <translation>Afficher les fichiers récents de tous vos dossiers…</translation>
    </message>
    <message>
        <source>New window</source>
        <translation>Nouvelle fenêtre</translation>
    </message>
    <message>
        <source>Pin to taskbar</source>
        <translation>Épingler à la barre des tâches</translation>
    </message>
    <message>
        <source>Unpin from taskbar</source>
        <translation>Détacher de la barre des tâches</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Fermer la fenêtre</translation>
    </message>
    <message>
        <source>Close all windows</source>
        <translation>Fermer toutes les fenêtres</translation>
    </message>
    <message>
        <source>Screenshot %1</source>
        <translation>Capture d’écran %1</translation>
    </message>
    <message>
        <source>New screenshot</source>
        <translation>Nouvelle capture d’écran</translation>
    </message>
    <message>
        <source>Open the capture library</source>
        <translation>Ouvrir la bibliothèque de captures</translation>
    </message>
</context>
<context>
    <name>NotificationFeed</name>
    <message>
        <source>Notifications can't be saved</source>
        <translation>Les notifications ne peuvent pas être enregistrées</translation>
    </message>
    <message>
        <source>They stay in the list until you quit.</source>
        <translation>Elles restent dans la liste jusqu’à ce que vous quittiez.</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>New memory</source>
        <translation>Nouveau souvenir</translation>
    </message>
    <message>
        <source>Summer by the sea: watch your memory movie.</source>
        <translation>L’été à la mer : regardez votre film souvenir.</translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation>Rappels</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Rappel</translation>
    </message>
    <message>
        <source>Call the dentist to move the appointment</source>
        <translation>Appeler le dentiste pour déplacer le rendez-vous</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>Mail</translation>
    </message>
    <message>
        <source>Project kick-off</source>
        <translation>Lancement du projet</translation>
    </message>
    <message>
        <source>Here are the slides for tomorrow's meeting. Can you take a look before 10 am?</source>
        <translation>Voici les diapositives pour la réunion de demain. Peux-tu y jeter un œil avant 10 h ?</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Calendrier</translation>
    </message>
    <message>
        <source>Team meeting</source>
        <translation>Réunion d’équipe</translation>
    </message>
    <message>
        <source>In 15 minutes · Room 2</source>
        <translation>Dans 15 minutes · Salle 2</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Are you coming for lunch? We're at the usual place.</source>
        <translation>Tu viens déjeuner ? On est à l’endroit habituel.</translation>
    </message>
    <message>
        <source>Delivery</source>
        <translation>Livraison</translation>
    </message>
    <message>
        <source>Your parcel is on its way</source>
        <translation>Votre colis est en route</translation>
    </message>
    <message>
        <source>Expected today between 2 pm and 6 pm.</source>
        <translation>Livraison prévue aujourd’hui entre 14 h et 18 h.</translation>
    </message>
    <message>
        <source>Ok, saving you a seat 🙂</source>
        <translation>Ok, je te garde une place 🙂</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Anniversaire</translation>
    </message>
    <message>
        <source>Today is %1's birthday.</source>
        <translation>C’est l’anniversaire de %1 aujourd’hui.</translation>
    </message>
</context>
<context>
    <name>StayAwakeController</name>
    <message>
        <source>Battery at %1 %: the Mac can sleep again</source>
        <translation>Batterie à %1 % : le Mac peut de nouveau se mettre en veille</translation>
    </message>
    <message>
        <source>Battery at %1 %: plug the Mac in to keep it awake</source>
        <translation>Batterie à %1 % : branchez le Mac pour le garder éveillé</translation>
    </message>
    <message>
        <source>The Mac stays awake with the lid closed</source>
        <translation>Le Mac reste éveillé écran rabattu</translation>
    </message>
    <message>
        <source>The Mac sleeps again when the lid closes</source>
        <translation>Le Mac se met de nouveau en veille quand l’écran est rabattu</translation>
    </message>
    <message>
        <source>Battery at %1 %: your computer can sleep again</source>
        <translation>Batterie à %1 % : votre ordinateur peut de nouveau se mettre en veille</translation>
    </message>
    <message>
        <source>Battery at %1 %: plug your computer in to keep it awake</source>
        <translation>Batterie à %1 % : branchez votre ordinateur pour le garder éveillé</translation>
    </message>
    <message>
        <source>Your computer stays awake with the lid closed</source>
        <translation>Votre ordinateur reste éveillé écran rabattu</translation>
    </message>
    <message>
        <source>Your computer sleeps again when the lid closes</source>
        <translation>Votre ordinateur se met de nouveau en veille quand l’écran est rabattu</translation>
    </message>
    <message>
        <source>the service manager refused the stay-awake service</source>
        <translation>le gestionnaire de services a refusé le service de maintien éveillé</translation>
    </message>
    <message>
        <source>no service manager runs</source>
        <translation>aucun gestionnaire de services ne fonctionne</translation>
    </message>
    <message>
        <source>no service manager runs and the autostart entry can't be written</source>
        <translation>aucun gestionnaire de services ne fonctionne et l’entrée de démarrage automatique ne peut pas être écrite</translation>
    </message>
    <message>
        <source>the service manager can't restart the stay-awake service</source>
        <translation>le gestionnaire de services ne peut pas redémarrer le service de maintien éveillé</translation>
    </message>
    <message>
        <source>the stay-awake daemon can't be started</source>
        <translation>le service de maintien éveillé ne peut pas démarrer</translation>
    </message>
    <message>
        <source>Not turned on: %1</source>
        <translation>Non activé : %1</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Couldn&apos;t check for updates. Check the internet connection and try again.</source>
        <translation>Impossible de rechercher les mises à jour. Vérifiez la connexion à Internet et réessayez.</translation>
    </message>
    <message>
        <source>Tavelin %1 is available: Settings › About</source>
        <translation>Tavelin %1 est disponible : Réglages › À propos</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the update. Check the internet connection and try again.</source>
        <translation>Impossible de télécharger la mise à jour. Vérifiez la connexion à Internet et réessayez.</translation>
    </message>
    <message>
        <source>The downloaded update didn&apos;t match: it was deleted. Try again later.</source>
        <translation>La mise à jour téléchargée ne correspondait pas : elle a été supprimée. Réessayez plus tard.</translation>
    </message>
    <message>
        <source>The update information isn&apos;t signed by Tavelin&apos;s developer: nothing was downloaded.</source>
        <translation>Les informations de mise à jour ne sont pas signées par le développeur de Tavelin : rien n’a été téléchargé.</translation>
    </message>
    <message>
        <source>Tavelin %1 was downloaded: open it in the file manager to install it.</source>
        <translation>Tavelin %1 a été téléchargé : ouvrez-le dans le gestionnaire de fichiers pour l’installer.</translation>
    </message>
</context>
<context>
    <name>FinderTweaks</name>
    <message>
        <source>New Text Document</source>
        <translation>Nouveau document texte</translation>
    </message>
</context>
<context>
    <name>WindowLayouts</name>
    <message>
        <source>Window layout saved for “%1” (1 window)</source>
        <translation>Disposition des fenêtres enregistrée pour « %1 » (1 fenêtre)</translation>
    </message>
    <message numerus="yes">
        <source>Window layout saved for “%1” (%n windows)</source>
        <translation>
            <numerusform>Disposition des fenêtres enregistrée pour « %1 » (%n fenêtre)</numerusform>
            <numerusform>Disposition des fenêtres enregistrée pour « %1 » (%n fenêtres)</numerusform>
        </translation>
    </message>
    <message>
        <source>Windows of %1 saved</source>
        <translation>Fenêtres de %1 enregistrées</translation>
    </message>
    <message>
        <source>No windows to save</source>
        <translation>Aucune fenêtre à enregistrer</translation>
    </message>
    <message>
        <source>No saved window layout for “%1” yet</source>
        <translation>Aucune disposition des fenêtres enregistrée pour « %1 » pour l’instant</translation>
    </message>
    <message>
        <source>Window layout restored (1 window moved)</source>
        <translation>Disposition des fenêtres rétablie (1 fenêtre déplacée)</translation>
    </message>
    <message numerus="yes">
        <source>Window layout restored (%n windows moved)</source>
        <translation>
            <numerusform>Disposition des fenêtres rétablie (%n fenêtre déplacée)</numerusform>
            <numerusform>Disposition des fenêtres rétablie (%n fenêtres déplacées)</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1” restored (1 window moved)</source>
        <translation>« %1 » rétablie (1 fenêtre déplacée)</translation>
    </message>
    <message numerus="yes">
        <source>“%1” restored (%n windows moved)</source>
        <translation>
            <numerusform>« %1 » rétablie (%n fenêtre déplacée)</numerusform>
            <numerusform>« %1 » rétablie (%n fenêtres déplacées)</numerusform>
        </translation>
    </message>
    <message>
        <source>No saved layouts for these screens yet</source>
        <translation>Aucune disposition enregistrée pour ces écrans pour l’instant</translation>
    </message>
</context>
<context>
    <name>MouseLabels</name>
    <message>
        <source>Middle button (wheel)</source>
        <translation>Bouton du milieu (molette)</translation>
    </message>
    <message>
        <source>Back side button</source>
        <translation>Bouton latéral Précédent</translation>
    </message>
    <message>
        <source>Forward side button</source>
        <translation>Bouton latéral Suivant</translation>
    </message>
    <message>
        <source>Button 6</source>
        <translation>Bouton 6</translation>
    </message>
    <message>
        <source>Button 7</source>
        <translation>Bouton 7</translation>
    </message>
    <message>
        <source>Button 8</source>
        <translation>Bouton 8</translation>
    </message>
    <message>
        <source>Left button (with keys)</source>
        <translation>Bouton gauche (avec touches)</translation>
    </message>
    <message>
        <source>Right button (with keys)</source>
        <translation>Bouton droit (avec touches)</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Rien</translation>
    </message>
    <message>
        <source>Mission Control (Task View)</source>
        <translation>Mission Control (Vue des tâches)</translation>
    </message>
    <message>
        <source>Windows of the current app</source>
        <translation>Fenêtres de l’app en cours</translation>
    </message>
    <message>
        <source>Show the desktop</source>
        <translation>Afficher le bureau</translation>
    </message>
    <message>
        <source>All apps</source>
        <translation>Toutes les apps</translation>
    </message>
    <message>
        <source>Previous desktop</source>
        <translation>Bureau précédent</translation>
    </message>
    <message>
        <source>Next desktop</source>
        <translation>Bureau suivant</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Middle click</source>
        <translation>Clic du milieu</translation>
    </message>
    <message>
        <source>Start menu</source>
        <translation>Menu Démarrer</translation>
    </message>
    <message>
        <source>Clipboard history</source>
        <translation>Historique du presse-papiers</translation>
    </message>
    <message>
        <source>Close the window</source>
        <translation>Fermer la fenêtre</translation>
    </message>
    <message>
        <source>Lock the screen</source>
        <translation>Verrouiller l’écran</translation>
    </message>
    <message>
        <source>Volume up</source>
        <translation>Monter le volume</translation>
    </message>
    <message>
        <source>Volume down</source>
        <translation>Baisser le volume</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Couper le son</translation>
    </message>
    <message>
        <source>Play / Pause</source>
        <translation>Lecture / Pause</translation>
    </message>
    <message>
        <source>Next track</source>
        <translation>Piste suivante</translation>
    </message>
    <message>
        <source>Previous track</source>
        <translation>Piste précédente</translation>
    </message>
    <message>
        <source>Brightness up</source>
        <translation>Augmenter la luminosité</translation>
    </message>
    <message>
        <source>Brightness down</source>
        <translation>Baisser la luminosité</translation>
    </message>
    <message>
        <source>Keyboard shortcut…</source>
        <translation>Raccourci clavier…</translation>
    </message>
    <message>
        <source>Run a command…</source>
        <translation>Lancer une commande…</translation>
    </message>
    <message>
        <source>Task View</source>
        <translation>Vue des tâches</translation>
    </message>
</context>
<context>
    <name>MouseSections</name>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Choose an application</source>
        <translation>Choisir une application</translation>
    </message>
    <message>
        <source>Applications (*.desktop)</source>
        <translation>Applications (*.desktop)</translation>
    </message>
</context>
<context>
    <name>MouseActionEditor</name>
    <message>
        <source>Shortcut</source>
        <translation>Raccourci</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Commande</translation>
    </message>
</context>
<context>
    <name>ButtonMappingSettings</name>
    <message>
        <source>Button actions</source>
        <translation>Actions des boutons</translation>
    </message>
    <message>
        <source>Button</source>
        <translation>Bouton</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Touches</translation>
    </message>
    <message>
        <source>Press</source>
        <translation>Appui</translation>
    </message>
    <message>
        <source>Click</source>
        <translation>Clic</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>Double-clic</translation>
    </message>
    <message>
        <source>Long press</source>
        <translation>Appui long</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Left and right clicks need at least one key held with them.</source>
        <translation>Les clics gauche et droit demandent au moins une touche maintenue avec eux.</translation>
    </message>
    <message>
        <source>Add a button action</source>
        <translation>Ajouter une action de bouton</translation>
    </message>
    <message>
        <source>Give any button its own action: on a click, a double click or a long press, alone or with keys held.</source>
        <translation>Donnez à n’importe quel bouton sa propre action : sur un clic, un double-clic ou un appui long, seul ou avec des touches maintenues.</translation>
    </message>
</context>
<context>
    <name>HoldButtonSettings</name>
    <message>
        <source>Hold a button</source>
        <translation>Maintenir un bouton</translation>
    </message>
    <message>
        <source>While held</source>
        <translation>Pendant le maintien</translation>
    </message>
    <message>
        <source>Nothing special</source>
        <translation>Rien de particulier</translation>
    </message>
    <message>
        <source>Swipe gestures</source>
        <translation>Gestes de balayage</translation>
    </message>
    <message>
        <source>Move the mouse to scroll</source>
        <translation>Bouger la souris pour faire défiler</translation>
    </message>
    <message>
        <source>Button</source>
        <translation>Bouton</translation>
    </message>
    <message>
        <source>Swipe left</source>
        <translation>Balayer à gauche</translation>
    </message>
    <message>
        <source>Swipe right</source>
        <translation>Balayer à droite</translation>
    </message>
    <message>
        <source>Swipe up</source>
        <translation>Balayer vers le haut</translation>
    </message>
    <message>
        <source>Swipe down</source>
        <translation>Balayer vers le bas</translation>
    </message>
    <message>
        <source>Hold the button and move the mouse in one direction. A simple click still works as before.</source>
        <translation>Maintenez le bouton et bougez la souris dans une direction. Un simple clic fonctionne toujours comme avant.</translation>
    </message>
    <message>
        <source>Hold the button and move the mouse: the page scrolls and the pointer stays still. A simple click still works as before.</source>
        <translation>Maintenez le bouton et bougez la souris : la page défile et le pointeur reste immobile. Un simple clic fonctionne toujours comme avant.</translation>
    </message>
</context>
<context>
    <name>AppMouseRulesSettings</name>
    <message>
        <source>Apps with their own settings</source>
        <translation>Apps avec leurs propres réglages</translation>
    </message>
    <message>
        <source>Leave the mouse alone in this app</source>
        <translation>Ne pas toucher à la souris dans cette app</translation>
    </message>
    <message>
        <source>Wheel speed in this app</source>
        <translation>Vitesse de la molette dans cette app</translation>
    </message>
    <message>
        <source>Add an app…</source>
        <translation>Ajouter une app…</translation>
    </message>
    <message>
        <source>For example a game or a drawing app that handles the mouse itself.</source>
        <translation>Par exemple un jeu ou une app de dessin qui gère la souris elle-même.</translation>
    </message>
</context>
<context>
    <name>MousePage</name>
    <message>
        <source>Mac (natural)</source>
        <translation>Mac (naturel)</translation>
    </message>
    <message>
        <source>Natural</source>
        <translation>Naturel</translation>
    </message>
    <message>
        <source>Windows-style mouse, scroll wheel and pointer</source>
        <translation>Souris, molette et pointeur façon Windows</translation>
    </message>
    <message>
        <source>Scroll wheel</source>
        <translation>Molette</translation>
    </message>
    <message>
        <source>Let Tavelin handle the scroll wheel</source>
        <translation>Laisser Tavelin gérer la molette</translation>
    </message>
    <message>
        <source>Turn it off if another app already handles your mouse.</source>
        <translation>Désactivez-le si une autre app gère déjà votre souris.</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>Souris</translation>
    </message>
    <message>
        <source>Settings for</source>
        <translation>Réglages pour</translation>
    </message>
    <message>
        <source>Separate settings for this mouse</source>
        <translation>Réglages distincts pour cette souris</translation>
    </message>
    <message>
        <source>Mouse wheel</source>
        <translation>Molette de la souris</translation>
    </message>
    <message>
        <source>Wheel direction</source>
        <translation>Sens de la molette</translation>
    </message>
    <message>
        <source>Classic (like Windows)</source>
        <translation>Classique (comme Windows)</translation>
    </message>
    <message>
        <source>Also reverse horizontal scrolling</source>
        <translation>Inverser aussi le défilement horizontal</translation>
    </message>
    <message>
        <source>Scrolling</source>
        <translation>Défilement</translation>
    </message>
    <message>
        <source>Notch by notch</source>
        <translation>Cran par cran</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Doux</translation>
    </message>
    <message>
        <source>Fluid</source>
        <translation>Fluide</translation>
    </message>
    <message>
        <source>Long glide</source>
        <translation>Long glissé</translation>
    </message>
    <message>
        <source>Same distance for every notch</source>
        <translation>Même distance à chaque cran</translation>
    </message>
    <message>
        <source>Distance per notch</source>
        <translation>Distance par cran</translation>
    </message>
    <message>
        <source>In lines</source>
        <translation>En lignes</translation>
    </message>
    <message>
        <source>In pixels</source>
        <translation>En pixels</translation>
    </message>
    <message>
        <source>lines per notch</source>
        <translation>lignes par cran</translation>
    </message>
    <message>
        <source>pixels per notch</source>
        <translation>pixels par cran</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>Speed up when the wheel spins fast</source>
        <translation>Accélérer quand la molette tourne vite</translation>
    </message>
    <message>
        <source>Mouse pointer</source>
        <translation>Pointeur de la souris</translation>
    </message>
    <message>
        <source>Pointer acceleration</source>
        <translation>Accélération du pointeur</translation>
    </message>
    <message>
        <source>As the system sets it</source>
        <translation>Comme le système la règle</translation>
    </message>
    <message>
        <source>Windows (enhanced precision)</source>
        <translation>Windows (précision améliorée)</translation>
    </message>
    <message>
        <source>None (1:1)</source>
        <translation>Aucune (1:1)</translation>
    </message>
    <message>
        <source>Pointer speed</source>
        <translation>Vitesse du pointeur</translation>
    </message>
    <message>
        <source>Left-handed: swap the left and right buttons</source>
        <translation>Gaucher : inverser les boutons gauche et droit</translation>
    </message>
    <message>
        <source>Applied right away to connected mice; the trackpad keeps its Mac behavior.</source>
        <translation>Appliqué tout de suite aux souris branchées ; le trackpad garde son comportement Mac.</translation>
    </message>
    <message>
        <source>Applied right away to connected mice; the touchpad keeps its own behavior.</source>
        <translation>Appliqué tout de suite aux souris branchées ; le pavé tactile garde son propre comportement.</translation>
    </message>
    <message>
        <source>Keys + scroll wheel</source>
        <translation>Touches + molette</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Scroll sideways</source>
        <translation>Défiler de côté</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Scroll faster</source>
        <translation>Défiler plus vite</translation>
    </message>
    <message>
        <source>Scroll slower</source>
        <translation>Défiler plus lentement</translation>
    </message>
    <message>
        <source>Shift + wheel</source>
        <translation>Maj + molette</translation>
    </message>
    <message>
        <source>Ctrl + wheel</source>
        <translation>Ctrl + molette</translation>
    </message>
    <message>
        <source>Option + wheel</source>
        <translation>Option + molette</translation>
    </message>
    <message>
        <source>Win (⌘) + wheel</source>
        <translation>Win (⌘) + molette</translation>
    </message>
    <message>
        <source>Ctrl is left alone in apps excluded from keyboard remapping (Terminal, code editors…).</source>
        <translation>Ctrl n’est pas modifié dans les apps exclues du remappage du clavier (Terminal, éditeurs de code…).</translation>
    </message>
    <message>
        <source>Middle click</source>
        <translation>Clic du milieu</translation>
    </message>
    <message>
        <source>Autoscroll, like on Windows</source>
        <translation>Défilement automatique, comme sous Windows</translation>
    </message>
    <message>
        <source>Click the wheel on a page, then move the mouse: the page scrolls towards the pointer. Click again or press Esc to stop. Links and tabs keep their own middle click.</source>
        <translation>Cliquez avec la molette sur une page, puis bougez la souris : la page défile vers le pointeur. Cliquez à nouveau ou appuyez sur Échap pour arrêter. Les liens et les onglets gardent leur propre clic du milieu.</translation>
    </message>
    <message>
        <source>Clicks</source>
        <translation>Clics</translation>
    </message>
    <message>
        <source>Mouse side buttons: Back / Forward</source>
        <translation>Boutons latéraux de la souris : Précédent / Suivant</translation>
    </message>
    <message>
        <source>Ignore accidental double clicks</source>
        <translation>Ignorer les doubles-clics accidentels</translation>
    </message>
    <message>
        <source>Ignore a second press within</source>
        <translation>Ignorer un second appui dans les</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>For a worn mouse that clicks twice by itself.</source>
        <translation>Pour une souris usée qui clique deux fois toute seule.</translation>
    </message>
    <message>
        <source>ClickLock, like on Windows</source>
        <translation>Verrouillage du clic, comme sous Windows</translation>
    </message>
    <message>
        <source>Hold for</source>
        <translation>Maintenir</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Hold the main button a moment without moving, then let go: it stays down so you can drag without holding it. Click again to drop.</source>
        <translation>Maintenez le bouton principal un instant sans bouger, puis relâchez : il reste enfoncé pour que vous puissiez faire glisser sans le tenir. Cliquez à nouveau pour déposer.</translation>
    </message>
    <message>
        <source>Pointer</source>
        <translation>Pointeur</translation>
    </message>
    <message>
        <source>Hide the pointer while typing</source>
        <translation>Masquer le pointeur pendant la frappe</translation>
    </message>
    <message>
        <source>Show where the pointer is when I press Ctrl</source>
        <translation>Montrer où est le pointeur quand j’appuie sur Ctrl</translation>
    </message>
    <message>
        <source>Trackpad</source>
        <translation>Trackpad</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>All mice</source>
        <translation>Toutes les souris</translation>
    </message>
    <message>
        <source>The wheel, pointer speed and left-handed settings below apply to this mouse only.</source>
        <translation>La molette, la vitesse du pointeur et le réglage gaucher ci-dessous ne s’appliquent qu’à cette souris.</translation>
    </message>
    <message>
        <source>This mouse uses the settings shared by all mice.</source>
        <translation>Cette souris utilise les réglages communs à toutes les souris.</translation>
    </message>
    <message>
        <source>Alt + wheel</source>
        <translation>Alt + molette</translation>
    </message>
    <message>
        <source>Win + wheel</source>
        <translation>Win + molette</translation>
    </message>
    <message>
        <source>Ctrl is left alone in apps excluded from keyboard remapping (terminals, virtual machines…).</source>
        <translation>Ctrl n’est pas modifié dans les apps exclues du remappage du clavier (terminaux, machines virtuelles…).</translation>
    </message>
    <message>
        <source>Touchpad</source>
        <translation>Pavé tactile</translation>
    </message>
</context>
<context>
    <name>LaunchItem</name>
    <message>
        <source>Calculator · Enter to copy</source>
        <translation>Calculatrice · Entrée pour copier</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>Ouvrir %1</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Chemin</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Search the web for “%1”</source>
        <translation>Rechercher « %1 » sur le Web</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Navigateur</translation>
    </message>
</context>
<context>
    <name>SettingsIndex</name>
    <message>
        <source>network internet wifi</source>
        <translation>réseau internet wifi</translation>
    </message>
    <message>
        <source>bluetooth headphones mouse</source>
        <translation>bluetooth casque souris</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>network ethernet vpn</source>
        <translation>réseau ethernet vpn</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>sound volume audio speaker microphone</source>
        <translation>son volume audio haut-parleur micro</translation>
    </message>
    <message>
        <source>Displays</source>
        <translation>Moniteurs</translation>
    </message>
    <message>
        <source>display monitor resolution brightness</source>
        <translation>écran moniteur résolution luminosité</translation>
    </message>
    <message>
        <source>Wallpaper</source>
        <translation>Fond d’écran</translation>
    </message>
    <message>
        <source>wallpaper background</source>
        <translation>fond d’écran arrière-plan</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Clavier</translation>
    </message>
    <message>
        <source>keyboard shortcuts</source>
        <translation>clavier raccourcis</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>Souris</translation>
    </message>
    <message>
        <source>mouse speed</source>
        <translation>souris vitesse</translation>
    </message>
    <message>
        <source>trackpad touchpad</source>
        <translation>trackpad pavé tactile</translation>
    </message>
    <message>
        <source>Printers</source>
        <translation>Imprimantes</translation>
    </message>
    <message>
        <source>printer scanner</source>
        <translation>imprimante scanner</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>battery energy power</source>
        <translation>batterie énergie alimentation</translation>
    </message>
    <message>
        <source>Privacy &amp; Security</source>
        <translation>Confidentialité et sécurité</translation>
    </message>
    <message>
        <source>privacy security permissions</source>
        <translation>confidentialité sécurité autorisations</translation>
    </message>
    <message>
        <source>notifications alerts</source>
        <translation>notifications alertes</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Concentration</translation>
    </message>
    <message>
        <source>focus do not disturb</source>
        <translation>concentration ne pas déranger</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>general software update</source>
        <translation>général mise à jour logiciel</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Stockage</translation>
    </message>
    <message>
        <source>storage disk space</source>
        <translation>stockage disque espace</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Utilisateurs</translation>
    </message>
    <message>
        <source>users accounts</source>
        <translation>utilisateurs comptes</translation>
    </message>
    <message>
        <source>Login Items</source>
        <translation>Ouverture</translation>
    </message>
    <message>
        <source>login items startup</source>
        <translation>ouverture éléments démarrage</translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>date time clock</source>
        <translation>date heure horloge</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apparence</translation>
    </message>
    <message>
        <source>appearance dark light theme</source>
        <translation>apparence sombre clair thème</translation>
    </message>
    <message>
        <source>Tavelin Settings</source>
        <translation>Réglages de Tavelin</translation>
    </message>
    <message>
        <source>tavelin ostrevin windows taskbar alt tab</source>
        <translation>tavelin ostrevin windows barre des tâches alt tab</translation>
    </message>
</context>
<context>
    <name>LauncherView</name>
    <message>
        <source>Power</source>
        <translation>Marche/Arrêt</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Verrouiller</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>Suspendre</translation>
    </message>
    <message>
        <source>Restart…</source>
        <translation>Redémarrer…</translation>
    </message>
    <message>
        <source>Shut Down…</source>
        <translation>Éteindre…</translation>
    </message>
    <message>
        <source>Log Out…</source>
        <translation>Se déconnecter…</translation>
    </message>
    <message>
        <source>Pinned</source>
        <translation>Épinglées</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Recommandés</translation>
    </message>
    <message>
        <source>Top apps</source>
        <translation>Applications principales</translation>
    </message>
    <message>
        <source>Recent searches</source>
        <translation>Recherches récentes</translation>
    </message>
    <message>
        <source>Your searches will appear here.</source>
        <translation>Vos recherches apparaîtront ici.</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Search apps, files and settings</source>
        <translation>Rechercher des applications, des fichiers et des réglages</translation>
    </message>
    <message>
        <source>Type to find apps, files and settings</source>
        <translation>Tapez pour trouver des applications, des fichiers et des réglages</translation>
    </message>
    <message>
        <source>Shut down…</source>
        <translation>Arrêter…</translation>
    </message>
    <message>
        <source>Sign out…</source>
        <translation>Se déconnecter…</translation>
    </message>
</context>
<context>
    <name>LauncherController</name>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Restart your computer now?</source>
        <translation>Redémarrer votre ordinateur maintenant ?</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Redémarrer</translation>
    </message>
    <message>
        <source>Shut down your computer now?</source>
        <translation>Éteindre votre ordinateur maintenant ?</translation>
    </message>
    <message>
        <source>Shut Down</source>
        <translation>Éteindre</translation>
    </message>
    <message>
        <source>Log out now?</source>
        <translation>Se déconnecter maintenant ?</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Programs that are still open may lose changes that are not saved.</source>
        <translation>Les programmes encore ouverts risquent de perdre les modifications non enregistrées.</translation>
    </message>
    <message>
        <source>This computer offers no way to do that here.</source>
        <translation>Cet ordinateur ne permet pas de le faire ici.</translation>
    </message>
    <message>
        <source>Shut down</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Sign out now?</source>
        <translation>Se déconnecter maintenant ?</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>This desktop has no web browser to search the web with.</source>
        <translation>Ce bureau n’a pas de navigateur web pour chercher sur le web.</translation>
    </message>
</context>
<context>
    <name>WiFiModel</name>
    <message>
        <source>Your computer refused to turn Wi-Fi on.</source>
        <translation>Votre ordinateur a refusé d’activer le Wi-Fi.</translation>
    </message>
    <message>
        <source>Your computer refused to turn Wi-Fi off.</source>
        <translation>Votre ordinateur a refusé de désactiver le Wi-Fi.</translation>
    </message>
    <message>
        <source>Couldn&apos;t join %1. Check the password and try again.</source>
        <translation>Impossible de rejoindre %1. Vérifiez le mot de passe et réessayez.</translation>
    </message>
</context>
<context>
    <name>BluetoothModel</name>
    <message>
        <source>Couldn&apos;t disconnect %1.</source>
        <translation>Impossible de déconnecter %1.</translation>
    </message>
    <message>
        <source>Couldn&apos;t connect %1. Is it on and nearby?</source>
        <translation>Impossible de connecter %1. Est-il allumé et à proximité ?</translation>
    </message>
</context>
<context>
    <name>WiFiPage</name>
    <message>
        <source>Wi-Fi Settings…</source>
        <translation>Réglages Wi-Fi…</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Rejoindre</translation>
    </message>
    <message>
        <source>Wi-Fi is off.</source>
        <translation>Le Wi-Fi est désactivé.</translation>
    </message>
    <message>
        <source>Personal Hotspot</source>
        <translation>Partage de connexion</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Known networks</source>
        <translation>Réseaux connus</translation>
    </message>
    <message>
        <source>Other networks</source>
        <translation>Autres réseaux</translation>
    </message>
    <message>
        <source>No networks found.</source>
        <translation>Aucun réseau trouvé.</translation>
    </message>
</context>
<context>
    <name>BluetoothPage</name>
    <message>
        <source>Bluetooth Settings…</source>
        <translation>Réglages Bluetooth…</translation>
    </message>
    <message>
        <source>Bluetooth is off.</source>
        <translation>Le Bluetooth est désactivé.</translation>
    </message>
    <message>
        <source>No paired devices. Pair one in Bluetooth Settings.</source>
        <translation>Aucun appareil jumelé. Jumelez-en un dans les réglages Bluetooth.</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Appareils</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
</context>
<context>
    <name>RadioHeader</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>FinderPage</name>
    <message>
        <source>The desktop&apos;s file manager is not driven here, so these keys and view options do nothing on this computer.</source>
        <translation>Le gestionnaire de fichiers du bureau n&apos;est pas piloté ici : ces touches et options d&apos;affichage sont sans effet sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Ctrl+X then Ctrl+V moves files</source>
        <translation>Ctrl+X puis Ctrl+V déplace les fichiers</translation>
    </message>
    <message>
        <source>Delete moves to the Trash</source>
        <translation>Suppr met à la corbeille</translation>
    </message>
    <message>
        <source>Backspace goes back to the previous folder</source>
        <translation>Retour arrière revient au dossier précédent</translation>
    </message>
    <message>
        <source>F2 renames</source>
        <translation>F2 renomme</translation>
    </message>
    <message>
        <source>Enter opens</source>
        <translation>Entrée ouvre</translation>
    </message>
    <message>
        <source>Ctrl+click adds files to the selection</source>
        <translation>Ctrl+clic ajoute des fichiers à la sélection</translation>
    </message>
    <message>
        <source>Ctrl+L / Alt+D: go to a path</source>
        <translation>Ctrl+L / Alt+D : aller à un chemin</translation>
    </message>
    <message>
        <source>Ctrl+Alt+N: new text document</source>
        <translation>Ctrl+Alt+N : nouveau document texte</translation>
    </message>
    <message>
        <source>Alt+↑ goes up to the parent folder, Alt+← / Alt+→ go back and forward.</source>
        <translation>Alt+↑ remonte au dossier parent, Alt+← / Alt+→ reculent et avancent.</translation>
    </message>
    <message>
        <source>View (restarts the Finder)</source>
        <translation>Affichage (redémarre le Finder)</translation>
    </message>
    <message>
        <source>View (restarts the file manager)</source>
        <translation>Affichage (redémarre le gestionnaire de fichiers)</translation>
    </message>
    <message>
        <source>Hide the desktop icons</source>
        <translation>Masquer les icônes du bureau</translation>
    </message>
    <message>
        <source>Show hidden files</source>
        <translation>Afficher les fichiers cachés</translation>
    </message>
    <message>
        <source>Show file extensions</source>
        <translation>Afficher les extensions des fichiers</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>Explorateur</translation>
    </message>
    <message>
        <source>Win+E opens</source>
        <translation>Win+E ouvre</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Changer…</translation>
    </message>
    <message>
        <source>Finder</source>
        <translation>Finder</translation>
    </message>
    <message>
        <source>Tavelin Explorer</source>
        <translation>Tavelin Explorer</translation>
    </message>
</context>
<context>
    <name>TaskbarPage</name>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Full width (Windows)</source>
        <translation>Pleine largeur (Windows)</translation>
    </message>
    <message>
        <source>Floating (Dock-style)</source>
        <translation>Flottante (façon Dock)</translation>
    </message>
    <message>
        <source>Hide the Mac Dock</source>
        <translation>Masquer le Dock du Mac</translation>
    </message>
    <message>
        <source>Auto-hide the taskbar</source>
        <translation>Masquer automatiquement la barre des tâches</translation>
    </message>
    <message>
        <source>On all displays</source>
        <translation>Sur tous les écrans</translation>
    </message>
    <message>
        <source>Each taskbar only shows apps open on its display</source>
        <translation>Chaque barre ne montre que les apps ouvertes sur son écran</translation>
    </message>
    <message>
        <source>Centered icons (Windows 11)</source>
        <translation>Icônes centrées (Windows 11)</translation>
    </message>
    <message>
        <source>Start button</source>
        <translation>Bouton Démarrer</translation>
    </message>
    <message>
        <source>Search button</source>
        <translation>Bouton Rechercher</translation>
    </message>
    <message>
        <source>Show names of open apps</source>
        <translation>Afficher le nom des apps ouvertes</translation>
    </message>
    <message>
        <source>Notification badges (like the Dock)</source>
        <translation>Pastilles de notification (comme le Dock)</translation>
    </message>
    <message>
        <source>Notification badges</source>
        <translation>Pastilles de notification</translation>
    </message>
    <message>
        <source>Combine windows of the same app</source>
        <translation>Regrouper les fenêtres d&apos;une même app</translation>
    </message>
    <message>
        <source>A line between pinned apps and the others</source>
        <translation>Une ligne entre les apps épinglées et les autres</translation>
    </message>
    <message>
        <source>Each window gets its own button with its title, like “Never combine” on Windows.</source>
        <translation>Chaque fenêtre a son propre bouton avec son titre, comme « Ne jamais combiner » sous Windows.</translation>
    </message>
    <message>
        <source>Window preview on hover</source>
        <translation>Aperçu des fenêtres au survol</translation>
    </message>
    <message>
        <source>Middle-click: new window on an icon, closes the window on a preview</source>
        <translation>Clic du milieu : nouvelle fenêtre sur une icône, ferme la fenêtre sur un aperçu</translation>
    </message>
    <message>
        <source>Drag an icon onto another to move it: pinned apps stay together, and so do the others. Drag a file onto an icon to open it with that app, or drag an app from the Finder to pin it.</source>
        <translation>Glissez une icône sur une autre pour la déplacer : les apps épinglées restent ensemble, les autres aussi. Glissez un fichier sur une icône pour l&apos;ouvrir avec cette app, ou glissez une app depuis le Finder pour l&apos;épingler.</translation>
    </message>
    <message>
        <source>Drag an icon onto another to move it: pinned apps stay together, and so do the others. Drag a file onto an icon to open it with that app, or drag an app from the file manager to pin it.</source>
        <translation>Glissez une icône sur une autre pour la déplacer : les apps épinglées restent ensemble, les autres aussi. Glissez un fichier sur une icône pour l&apos;ouvrir avec cette app, ou glissez une app depuis le gestionnaire de fichiers pour l&apos;épingler.</translation>
    </message>
    <message>
        <source>A line under the icon = the app has at least one open window (blue = in front).</source>
        <translation>Un trait sous l&apos;icône = l&apos;app a au moins une fenêtre ouverte (bleu = au premier plan).</translation>
    </message>
    <message>
        <source>Click on the active app</source>
        <translation>Clic sur l&apos;app active</translation>
    </message>
    <message>
        <source>Minimizes the window</source>
        <translation>Réduit la fenêtre</translation>
    </message>
    <message>
        <source>Does nothing else</source>
        <translation>Ne fait rien d&apos;autre</translation>
    </message>
    <message>
        <source>%1 px</source>
        <translation>%1 px</translation>
    </message>
    <message>
        <source>Icon size</source>
        <translation>Taille des icônes</translation>
    </message>
    <message>
        <source>Minimum taskbar height</source>
        <translation>Hauteur minimale de la barre</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apparence</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Thème</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fond</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Verre</translation>
    </message>
    <message>
        <source>Mac glass</source>
        <translation>Verre du Mac</translation>
    </message>
    <message>
        <source>Thin glass</source>
        <translation>Verre fin</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Dégradé</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Second color</source>
        <translation>Seconde couleur</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>System tray</source>
        <translation>Zone de notification</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Horloge</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Secondes</translation>
    </message>
    <message>
        <source>Calendar when clicking the clock</source>
        <translation>Calendrier en cliquant sur l&apos;horloge</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>Keyboard language</source>
        <translation>Langue du clavier</translation>
    </message>
    <message>
        <source>Shown when the Mac has more than one keyboard layout, next to the Wi-Fi and volume icons. Click it to switch.</source>
        <translation>Affichée quand le Mac a plus d&apos;une disposition de clavier, à côté des icônes Wi-Fi et volume. Cliquez dessus pour changer.</translation>
    </message>
    <message>
        <source>Shown when your computer has more than one keyboard layout, next to the Wi-Fi and volume icons. Click it to switch.</source>
        <translation>Affichée quand votre ordinateur a plus d&apos;une disposition de clavier, à côté des icônes Wi-Fi et volume. Cliquez dessus pour changer.</translation>
    </message>
    <message>
        <source>Notifications above the calendar and screenshots</source>
        <translation>Notifications au-dessus du calendrier et des captures</translation>
    </message>
    <message>
        <source>Lists the notifications macOS shows while Tavelin is open, grouped by app, with their count on the clock. Those silenced by a Focus mode don&apos;t appear.</source>
        <translation>Liste les notifications que macOS affiche pendant que Tavelin est ouvert, groupées par app, avec leur nombre sur l&apos;horloge. Celles qu&apos;un mode Concentration fait taire n&apos;apparaissent pas.</translation>
    </message>
    <message>
        <source>Lists the notifications the desktop shows while Tavelin is open, grouped by app, with their count on the clock.</source>
        <translation>Liste les notifications que le bureau affiche pendant que Tavelin est ouvert, groupées par app, avec leur nombre sur l&apos;horloge.</translation>
    </message>
    <message>
        <source>Number of new notifications next to the date</source>
        <translation>Nombre de nouvelles notifications à côté de la date</translation>
    </message>
    <message>
        <source>Notification style</source>
        <translation>Style des notifications</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>Mac</translation>
    </message>
    <message>
        <source>Stacked</source>
        <translation>Empilées</translation>
    </message>
    <message>
        <source>Windows: a list grouped by app. Mac: cards stacked by conversation, click a stack to open it.</source>
        <translation>Windows : une liste groupée par app. Mac : des cartes empilées par conversation, cliquez sur une pile pour l&apos;ouvrir.</translation>
    </message>
    <message>
        <source>Windows: a list grouped by app. Stacked: cards stacked by conversation, click a stack to open it.</source>
        <translation>Windows : une liste groupée par app. Empilées : des cartes empilées par conversation, cliquez sur une pile pour l&apos;ouvrir.</translation>
    </message>
    <message>
        <source>Recent screenshots above the calendar</source>
        <translation>Captures récentes au-dessus du calendrier</translation>
    </message>
    <message>
        <source>The last six screenshots, between the notifications and the calendar. Click one to open it.</source>
        <translation>Les six dernières captures, entre les notifications et le calendrier. Cliquez sur l&apos;une pour l&apos;ouvrir.</translation>
    </message>
    <message>
        <source>“Show desktop” button on the right</source>
        <translation>Bouton « Afficher le bureau » à droite</translation>
    </message>
    <message>
        <source>Windows-style volume indicator (volume keys)</source>
        <translation>Indicateur de volume façon Windows (touches de volume)</translation>
    </message>
    <message>
        <source>Lid closed</source>
        <translation>Écran rabattu</translation>
    </message>
    <message>
        <source>Keep the Mac awake with the lid closed</source>
        <translation>Garder le Mac éveillé écran rabattu</translation>
    </message>
    <message>
        <source>Keep your computer awake with the lid closed</source>
        <translation>Garder votre ordinateur éveillé écran rabattu</translation>
    </message>
    <message>
        <source>macOS always sleeps when the lid closes. With this on, it keeps running: downloads, music, a screen plugged in. Also in quick settings (Stay awake). The first time, macOS asks for your password once.</source>
        <translation>macOS se met toujours en veille quand l&apos;écran se rabat. Avec ceci, il continue : téléchargements, musique, un écran branché. Aussi dans les réglages rapides (Rester éveillé). La première fois, macOS demande une fois votre mot de passe.</translation>
    </message>
    <message>
        <source>Your computer sleeps when the lid closes. With this on, it keeps running: downloads, music, a screen plugged in. Also in quick settings (Stay awake).</source>
        <translation>Votre ordinateur se met en veille quand l&apos;écran se rabat. Avec ceci, il continue : téléchargements, musique, un écran branché. Aussi dans les réglages rapides (Rester éveillé).</translation>
    </message>
    <message>
        <source>Icon in the taskbar while it&apos;s on</source>
        <translation>Icône dans la barre des tâches tant que c&apos;est actif</translation>
    </message>
    <message>
        <source>Sleep again on battery at</source>
        <translation>Se remettre en veille sur batterie à</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>On battery, the Mac goes back to sleep at this level, even with the lid closed, so it never runs flat and loses what&apos;s open. On the charger, it stays awake.</source>
        <translation>Sur batterie, le Mac se remet en veille à ce niveau, même écran rabattu, pour ne jamais tomber à plat et perdre ce qui est ouvert. Sur le chargeur, il reste éveillé.</translation>
    </message>
    <message>
        <source>On battery, your computer goes back to sleep at this level, even with the lid closed, so it never runs flat and loses what&apos;s open. On the charger, it stays awake.</source>
        <translation>Sur batterie, votre ordinateur se remet en veille à ce niveau, même écran rabattu, pour ne jamais tomber à plat et perdre ce qui est ouvert. Sur le chargeur, il reste éveillé.</translation>
    </message>
    <message>
        <source>Remove the helper…</source>
        <translation>Retirer l&apos;assistant…</translation>
    </message>
    <message>
        <source>Takes Tavelin&apos;s small system helper off this Mac. Sleep works as usual again.</source>
        <translation>Retire le petit assistant système de Tavelin de ce Mac. La veille fonctionne à nouveau comme d&apos;habitude.</translation>
    </message>
    <message>
        <source>Takes Tavelin&apos;s small system helper off this computer. Sleep works as usual again.</source>
        <translation>Retire le petit assistant système de Tavelin de cet ordinateur. La veille fonctionne à nouveau comme d&apos;habitude.</translation>
    </message>
    <message>
        <source>Pinned apps</source>
        <translation>Apps épinglées</translation>
    </message>
    <message>
        <source>Add an app…</source>
        <translation>Ajouter une app…</translation>
    </message>
    <message>
        <source>Tip: right-click a taskbar icon to pin it, drag and drop to reorder.</source>
        <translation>Astuce : clic droit sur une icône de la barre pour l&apos;épingler, glisser-déposer pour réordonner.</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Right-click menu</source>
        <translation>Menu du clic droit</translation>
    </message>
    <message>
        <source>Recent and pinned files of the app, like Windows jump lists</source>
        <translation>Fichiers récents et épinglés de l&apos;app, comme les listes de raccourcis de Windows</translation>
    </message>
    <message>
        <source>Right-click an icon of the taskbar to reopen a recent file, or pin it to that list.</source>
        <translation>Clic droit sur une icône de la barre pour rouvrir un fichier récent, ou l&apos;épingler à cette liste.</translation>
    </message>
    <message>
        <source>Menu bar (top of the screen)</source>
        <translation>Barre des menus (haut de l&apos;écran)</translation>
    </message>
    <message>
        <source>Hide the Mac&apos;s menu bar: it appears when the pointer reaches the top</source>
        <translation>Masquer la barre des menus du Mac : elle apparaît quand le pointeur atteint le haut</translation>
    </message>
    <message>
        <source>Like a Windows screen, with only the taskbar. macOS asks once for the permission to control System Events; your own setting comes back when this is off.</source>
        <translation>Comme un écran Windows, avec la seule barre des tâches. macOS demande une fois l&apos;autorisation de piloter System Events ; votre propre réglage revient quand ceci est désactivé.</translation>
    </message>
    <message>
        <source>Hide some menu bar icons behind an arrow</source>
        <translation>Masquer certaines icônes de la barre des menus derrière une flèche</translation>
    </message>
    <message>
        <source>Hold ⌘ and drag the icons you want to hide to the left of the line that appears next to the arrow, then click the arrow to hide or show them.</source>
        <translation>Maintenez ⌘ et glissez les icônes à masquer à gauche du trait qui apparaît à côté de la flèche, puis cliquez sur la flèche pour les masquer ou les afficher.</translation>
    </message>
    <message>
        <source>Hide them again</source>
        <translation>Les masquer à nouveau</translation>
    </message>
    <message>
        <source>After 5 seconds</source>
        <translation>Après 5 secondes</translation>
    </message>
    <message>
        <source>After 10 seconds</source>
        <translation>Après 10 secondes</translation>
    </message>
    <message>
        <source>After 30 seconds</source>
        <translation>Après 30 secondes</translation>
    </message>
    <message>
        <source>Only when I click the arrow</source>
        <translation>Seulement quand je clique sur la flèche</translation>
    </message>
    <message>
        <source>Floating</source>
        <translation>Flottante</translation>
    </message>
    <message>
        <source>Tray icons</source>
        <translation>Icônes de la zone de notification</translation>
    </message>
    <message>
        <source>Hide some tray icons behind an arrow</source>
        <translation>Masquer certaines icônes de la zone de notification derrière une flèche</translation>
    </message>
    <message>
        <source>Hold Ctrl and drag the icons you want to hide to the left of the line that appears next to the arrow, then click the arrow to hide or show them.</source>
        <translation>Maintenez Ctrl et glissez les icônes à masquer à gauche du trait qui apparaît à côté de la flèche, puis cliquez sur la flèche pour les masquer ou les afficher.</translation>
    </message>
</context>
<context>
    <name>FolderAccessRow</name>
    <message>
        <source>Recent files kept in Documents, Desktop, Downloads, iCloud Drive or a cloud drive only show once you allow it. macOS asks once for each folder; Tavelin only lists the files, nothing leaves this Mac.</source>
        <translation>Les fichiers récents de Documents, Bureau, Téléchargements, iCloud Drive ou d&apos;un disque en ligne n&apos;apparaissent qu&apos;une fois autorisés. macOS demande une fois pour chaque dossier ; Tavelin ne fait que lister les fichiers, rien ne quitte ce Mac.</translation>
    </message>
    <message>
        <source>Recent files kept in Documents, Desktop, Downloads or a cloud drive only show once they can be read. Tavelin only lists the files, nothing leaves this computer.</source>
        <translation>Les fichiers récents de Documents, Bureau, Téléchargements ou d&apos;un disque en ligne n&apos;apparaissent que s&apos;ils peuvent être lus. Tavelin ne fait que lister les fichiers, rien ne quitte cet ordinateur.</translation>
    </message>
    <message>
        <source>Waiting for macOS…</source>
        <translation>En attente de macOS…</translation>
    </message>
    <message>
        <source>Checking your folders…</source>
        <translation>Vérification de vos dossiers…</translation>
    </message>
    <message>
        <source>Allow access to your folders…</source>
        <translation>Autoriser l&apos;accès à vos dossiers…</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Autorisé</translation>
    </message>
    <message>
        <source>Not allowed yet</source>
        <translation>Pas encore autorisé</translation>
    </message>
    <message>
        <source>Open Files and Folders settings</source>
        <translation>Ouvrir les réglages Fichiers et dossiers</translation>
    </message>
</context>
<context>
    <name>DisplayPage</name>
    <message>
        <source>Display</source>
        <translation>Écran</translation>
    </message>
    <message>
        <source>Display Settings…</source>
        <translation>Réglages de l’écran…</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Dark Mode</source>
        <translation>Mode sombre</translation>
    </message>
    <message>
        <source>Night Shift</source>
        <translation>Night Shift</translation>
    </message>
    <message>
        <source>True Tone</source>
        <translation>True Tone</translation>
    </message>
    <message>
        <source>Screens</source>
        <translation>Écrans</translation>
    </message>
    <message>
        <source>Screen size: larger text at the top of the list, more space at the bottom</source>
        <translation>Taille d’affichage : texte plus grand en haut de la liste, plus d’espace en bas</translation>
    </message>
</context>
<context>
    <name>FocusModel</name>
    <message>
        <source>Control Centre didn&apos;t answer. Check that Tavelin is allowed in Privacy &amp; Security › Accessibility.</source>
        <translation>Le centre de contrôle n’a pas répondu. Vérifiez que Tavelin est autorisé dans Confidentialité et sécurité › Accessibilité.</translation>
    </message>
</context>
<context>
    <name>FocusPage</name>
    <message>
        <source>Focus</source>
        <translation>Concentration</translation>
    </message>
    <message>
        <source>Focus Settings…</source>
        <translation>Réglages de concentration…</translation>
    </message>
    <message>
        <source>No Focus found.</source>
        <translation>Aucun mode de concentration trouvé.</translation>
    </message>
</context>
<context>
    <name>FocusRow</name>
    <message>
        <source>On</source>
        <translation>Activé</translation>
    </message>
</context>
<context>
    <name>KeyboardLightPage</name>
    <message>
        <source>Keyboard light</source>
        <translation>Éclairage du clavier</translation>
    </message>
    <message>
        <source>Keyboard Settings…</source>
        <translation>Réglages du clavier…</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Adjust keyboard brightness in low light</source>
        <translation>Ajuster la luminosité du clavier en cas de faible éclairage</translation>
    </message>
    <message>
        <source>Turn keyboard light off after inactivity</source>
        <translation>Éteindre l’éclairage du clavier après une période d’inactivité</translation>
    </message>
    <message>
        <source>After 5 seconds</source>
        <translation>Après 5 secondes</translation>
    </message>
    <message>
        <source>After 10 seconds</source>
        <translation>Après 10 secondes</translation>
    </message>
    <message>
        <source>After 30 seconds</source>
        <translation>Après 30 secondes</translation>
    </message>
    <message>
        <source>After 1 minute</source>
        <translation>Après 1 minute</translation>
    </message>
    <message>
        <source>After 5 minutes</source>
        <translation>Après 5 minutes</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>After %1 seconds</source>
        <translation>Après %1 secondes</translation>
    </message>
</context>
<context>
    <name>RecordingCanvas</name>
    <message>
        <source>No background</source>
        <translation>Aucun arrière-plan</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Dégradé</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>My wallpaper</source>
        <translation>Mon fond d’écran</translation>
    </message>
    <message>
        <source>Blurred video</source>
        <translation>Vidéo floutée</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Doux</translation>
    </message>
    <message>
        <source>Round</source>
        <translation>Rond</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>RecordingText</name>
    <message>
        <source>Align left</source>
        <translation>Aligner à gauche</translation>
    </message>
    <message>
        <source>Align centre</source>
        <translation>Centrer</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>Aligner à droite</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Dégradé</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Encadré</translation>
    </message>
    <message>
        <source>Pill</source>
        <translation>Pastille</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Surligneur</translation>
    </message>
    <message>
        <source>No arrow</source>
        <translation>Sans flèche</translation>
    </message>
    <message>
        <source>Arrow down</source>
        <translation>Flèche vers le bas</translation>
    </message>
    <message>
        <source>Arrow up</source>
        <translation>Flèche vers le haut</translation>
    </message>
    <message>
        <source>Arrow left</source>
        <translation>Flèche vers la gauche</translation>
    </message>
    <message>
        <source>Arrow right</source>
        <translation>Flèche vers la droite</translation>
    </message>
    <message>
        <source>Like the canvas</source>
        <translation>Comme le canevas</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>Slide up</source>
        <translation>Glisser vers le haut</translation>
    </message>
    <message>
        <source>Slide down</source>
        <translation>Glisser vers le bas</translation>
    </message>
    <message>
        <source>Slide left</source>
        <translation>Glisser vers la gauche</translation>
    </message>
    <message>
        <source>Slide right</source>
        <translation>Glisser vers la droite</translation>
    </message>
    <message>
        <source>Pop</source>
        <translation>Rebond</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Typewriter</source>
        <translation>Machine à écrire</translation>
    </message>
    <message>
        <source>Word by word</source>
        <translation>Mot à mot</translation>
    </message>
    <message>
        <source>On the video</source>
        <translation>Sur la vidéo</translation>
    </message>
    <message>
        <source>Full-screen card</source>
        <translation>Carton plein écran</translation>
    </message>
    <message>
        <source>The project&apos;s texts can&apos;t be read, so none are shown.</source>
        <translation>Les textes du projet sont illisibles : aucun n&apos;est affiché.</translation>
    </message>
    <message>
        <source>Text %1 of the project has no start or end, so no text is shown.</source>
        <translation>Le texte %1 du projet n&apos;a pas de début ou de fin : aucun texte n&apos;est affiché.</translation>
    </message>
    <message>
        <source>System font</source>
        <translation>Police du système</translation>
    </message>
    <message>
        <source>System font, serif</source>
        <translation>Police du système, avec empattements</translation>
    </message>
    <message>
        <source>System font, rounded</source>
        <translation>Police du système, arrondie</translation>
    </message>
    <message>
        <source>System font, monospaced</source>
        <translation>Police du système, à chasse fixe</translation>
    </message>
    <message>
        <source>Ultralight</source>
        <translation>Ultrafin</translation>
    </message>
    <message>
        <source>Thin</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Léger</translation>
    </message>
    <message>
        <source>Regular</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyen</translation>
    </message>
    <message>
        <source>Semibold</source>
        <translation>Demi-gras</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Gras</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>Extra-gras</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Your text</source>
        <translation>Votre texte</translation>
    </message>
    <message>
        <source>Your title</source>
        <translation>Votre titre</translation>
    </message>
    <message>
        <source>There&apos;s no room for a text here.</source>
        <translation>Il n&apos;y a pas de place pour un texte ici.</translation>
    </message>
    <message>
        <source>Your name
Your role</source>
        <translation>Votre nom
Votre rôle</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Click here</source>
        <translation>Cliquez ici</translation>
    </message>
    <message>
        <source>“A sentence worth remembering.”</source>
        <translation>« Une phrase à retenir. »</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>Sous-titre</translation>
    </message>
    <message>
        <source>Lower third</source>
        <translation>Bandeau</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Étiquette</translation>
    </message>
    <message>
        <source>Callout</source>
        <translation>Bulle</translation>
    </message>
    <message>
        <source>Big number</source>
        <translation>Grand chiffre</translation>
    </message>
    <message>
        <source>Quote</source>
        <translation>Citation</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Add one at the playhead</source>
        <translation>En ajouter un à la tête de lecture</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Graisse</translation>
    </message>
</context>
<context>
    <name>RecordingAudioMix</name>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Léger</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Fort</translation>
    </message>
</context>
<context>
    <name>RecordingMusicFiles</name>
    <message>
        <source>This file can&apos;t be used: choose an MP3, M4A, WAV or AIFF file.</source>
        <translation>Ce fichier ne peut pas être utilisé : choisissez un fichier MP3, M4A, WAV ou AIFF.</translation>
    </message>
    <message>
        <source>This audio file is too long: 3 hours at most.</source>
        <translation>Ce fichier audio est trop long : 3 heures au maximum.</translation>
    </message>
    <message>
        <source>The audio file is missing from the project.</source>
        <translation>Le fichier audio est absent du projet.</translation>
    </message>
    <message>
        <source>The audio file can&apos;t be read any more: replace it, or delete the track.</source>
        <translation>Le fichier audio ne peut plus être lu : remplacez-le ou supprimez la piste.</translation>
    </message>
</context>
<context>
    <name>RecordingTransition</name>
    <message>
        <source>Crossfade</source>
        <translation>Fondu enchaîné</translation>
    </message>
    <message>
        <source>Fade through black</source>
        <translation>Fondu au noir</translation>
    </message>
    <message>
        <source>No transition</source>
        <translation>Aucune transition</translation>
    </message>
</context>
<context>
    <name>RecordingCanvasPictures</name>
    <message>
        <source>This picture is too large: at most %1 pixels a side and %2 megapixels.</source>
        <translation>Cette image est trop grande : %1 pixels de côté et %2 mégapixels au plus.</translation>
    </message>
</context>
<context>
    <name>RecordingEditorController</name>
    <message>
        <source>Pictures (%1)</source>
        <translation>Images (%1)</translation>
    </message>
    <message>
        <source>Audio files (%1)</source>
        <translation>Fichiers audio (%1)</translation>
    </message>
    <message>
        <source>Audio track…</source>
        <translation>Piste audio…</translation>
    </message>
    <message>
        <source>Text track</source>
        <translation>Piste de texte</translation>
    </message>
    <message>
        <source>Zoom track</source>
        <translation>Piste de zoom</translation>
    </message>
    <message>
        <source>Captions track</source>
        <translation>Piste de sous-titres</translation>
    </message>
    <message>
        <source>Masks track</source>
        <translation>Piste de masques</translation>
    </message>
    <message>
        <source>Image track</source>
        <translation>Piste d’images</translation>
    </message>
    <message>
        <source>Scenes track</source>
        <translation>Piste de scènes</translation>
    </message>
</context>
<context>
    <name>RecordingEditorModel</name>
    <message>
        <source>The preview can't be made: %1</source>
        <translation>L’aperçu ne peut pas être préparé : %1</translation>
    </message>
    <message>
        <source>The preview can't be played: %1</source>
        <translation>L’aperçu ne peut pas être lu : %1</translation>
    </message>
    <message>
        <source>This picture can&apos;t be used.</source>
        <translation>Cette image ne peut pas être utilisée.</translation>
    </message>
    <message>
        <source>Your wallpaper can&apos;t be read.</source>
        <translation>Votre fond d’écran ne peut pas être lu.</translation>
    </message>
    <message>
        <source>Choose a picture for the background</source>
        <translation>Choisissez une image pour l’arrière-plan</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Pleine</translation>
    </message>
    <message>
        <source>Half</source>
        <translation>Moitié</translation>
    </message>
    <message>
        <source>This project can't be played: its recording is missing or damaged.</source>
        <translation>Ce projet ne peut pas être lu : son enregistrement est absent ou endommagé.</translation>
    </message>
    <message>
        <source>This project can't be opened: it is damaged or incomplete.</source>
        <translation>Ce projet ne peut pas être ouvert : il est endommagé ou incomplet.</translation>
    </message>
    <message>
        <source>“%1” is damaged: it ends at %2 of %3. The rest of the recording can't be played or exported.</source>
        <translation>« %1 » est endommagé : il s’arrête à %2 sur %3. Le reste de l’enregistrement ne peut être ni lu ni exporté.</translation>
    </message>
    <message>
        <source>The project couldn't be repaired: its recording is missing or damaged.</source>
        <translation>Le projet n’a pas pu être réparé : son enregistrement est absent ou endommagé.</translation>
    </message>
    <message>
        <source>The project couldn't be repaired: its folder or its recording is a link, and links aren't followed.</source>
        <translation>Le projet n’a pas pu être réparé : son dossier ou son enregistrement est un lien, et les liens ne sont pas suivis.</translation>
    </message>
    <message>
        <source>The project couldn't be repaired: its files can't be written.</source>
        <translation>Le projet n’a pas pu être réparé : ses fichiers ne peuvent pas être écrits.</translation>
    </message>
    <message>
        <source>Damaged project kept as “%1”</source>
        <translation>Projet endommagé conservé sous « %1 »</translation>
    </message>
    <message>
        <source>Repaired with default edits</source>
        <translation>Réparé avec les modifications par défaut</translation>
    </message>
    <message>
        <source>It couldn't be moved to the Trash.</source>
        <translation>Il n’a pas pu être placé dans la corbeille.</translation>
    </message>
    <message>
        <source>Another recording already has this name.</source>
        <translation>Un autre enregistrement porte déjà ce nom.</translation>
    </message>
    <message>
        <source>It couldn't be renamed.</source>
        <translation>Il n’a pas pu être renommé.</translation>
    </message>
    <message>
        <source>The project couldn't be saved: it was moved or deleted.</source>
        <translation>Le projet n’a pas pu être enregistré : il a été déplacé ou supprimé.</translation>
    </message>
    <message>
        <source>The project couldn't be saved: its folder is read-only.</source>
        <translation>Le projet n’a pas pu être enregistré : son dossier est en lecture seule.</translation>
    </message>
    <message>
        <source>The project couldn't be saved: the disk is full.</source>
        <translation>Le projet n’a pas pu être enregistré : le disque est plein.</translation>
    </message>
    <message>
        <source>The project couldn't be saved: %1</source>
        <translation>Le projet n’a pas pu être enregistré : %1</translation>
    </message>
    <message>
        <source>The folder can't be written to.</source>
        <translation>Impossible d’écrire dans ce dossier.</translation>
    </message>
    <message>
        <source>%1 couldn't be copied.</source>
        <translation>%1 n’a pas pu être copié.</translation>
    </message>
    <message>
        <source>Choose an audio file (MP3, M4A, WAV or AIFF)</source>
        <translation>Choisissez un fichier audio (MP3, M4A, WAV ou AIFF)</translation>
    </message>
</context>
<context>
    <name>RecordingEditorWindow</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>Cliquer pour renommer</translation>
    </message>
    <message>
        <source>Undo (⌘Z)</source>
        <translation>Annuler (⌘Z)</translation>
    </message>
    <message>
        <source>Undo (Ctrl+Z)</source>
        <translation>Annuler (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Redo (⇧⌘Z)</source>
        <translation>Rétablir (⇧⌘Z)</translation>
    </message>
    <message>
        <source>Redo (Shift+Ctrl+Z)</source>
        <translation>Rétablir (Maj+Ctrl+Z)</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Afficher dans le Finder</translation>
    </message>
    <message>
        <source>Show in the file manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Delete project</source>
        <translation>Supprimer le projet</translation>
    </message>
    <message>
        <source>Looks</source>
        <translation>Styles</translation>
    </message>
    <message>
        <source>Save this look, or apply a saved one</source>
        <translation>Enregistrer ce style, ou en appliquer un enregistré</translation>
    </message>
    <message>
        <source>Export the video (MP4, GIF, MOV) or its sound</source>
        <translation>Exporter la vidéo (MP4, GIF, MOV) ou son son</translation>
    </message>
    <message>
        <source>Click a clip to cut it, Esc to finish.</source>
        <translation>Cliquez sur un plan pour le couper, Échap pour terminer.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Preview quality</source>
        <translation>Qualité de l’aperçu</translation>
    </message>
    <message>
        <source>Project name</source>
        <translation>Nom du projet</translation>
    </message>
    <message>
        <source>Not saved</source>
        <translation>Non enregistré</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Delete…</source>
        <translation>Supprimer…</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Chargement…</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Réparer</translation>
    </message>
    <message>
        <source>Delete this project?</source>
        <translation>Supprimer ce projet ?</translation>
    </message>
    <message>
        <source>It goes to the Trash.</source>
        <translation>Il sera placé dans la corbeille.</translation>
    </message>
    <message>
        <source>The last changes to this project weren't saved.</source>
        <translation>Les dernières modifications de ce projet n’ont pas été enregistrées.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Save a Copy…</source>
        <translation>Enregistrer une copie…</translation>
    </message>
    <message>
        <source>Don't Save</source>
        <translation>Ne pas enregistrer</translation>
    </message>
    <message>
        <source>Save a Copy</source>
        <translation>Enregistrer une copie</translation>
    </message>
    <message>
        <source>The copy couldn't be saved.</source>
        <translation>La copie n’a pas pu être enregistrée.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
</context>
<context>
    <name>RecordingCanvasBar</name>
    <message>
        <source>Show only a part of the recording</source>
        <translation>Ne montrer qu’une partie de l’enregistrement</translation>
    </message>
    <message>
        <source>Cropped</source>
        <translation>Recadré</translation>
    </message>
    <message>
        <source>Crop…</source>
        <translation>Recadrer…</translation>
    </message>
    <message>
        <source>The shape of the video</source>
        <translation>La forme de la vidéo</translation>
    </message>
    <message>
        <source>Format: %1</source>
        <translation>Format : %1</translation>
    </message>
</context>
<context>
    <name>RecordingCanvasPanel</name>
    <message>
        <source>Colour look</source>
        <translation>Rendu des couleurs</translation>
    </message>
    <message>
        <source>Warm</source>
        <translation>Chaud</translation>
    </message>
    <message>
        <source>Cool</source>
        <translation>Froid</translation>
    </message>
    <message>
        <source>Black &amp; white</source>
        <translation>Noir et blanc</translation>
    </message>
    <message>
        <source>Film</source>
        <translation>Pellicule</translation>
    </message>
    <message>
        <source>Bright</source>
        <translation>Lumineux</translation>
    </message>
    <message>
        <source>Soft</source>
        <translation>Doux</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Nuit</translation>
    </message>
    <message>
        <source>Fresh</source>
        <translation>Frais</translation>
    </message>
    <message>
        <source>Colours the recording and the camera. The background, the frame, texts, images and captions keep their own colours.</source>
        <translation>Colore l’enregistrement et la caméra. L’arrière-plan, le cadre, les textes, les images et les sous-titres gardent leurs propres couleurs.</translation>
    </message>
    <message>
        <source>Fine controls</source>
        <translation>Réglages fins</translation>
    </message>
    <message>
        <source>They change the look as you see it; at 0 they change nothing.</source>
        <translation>Ils modifient le rendu tel que vous le voyez ; à 0 ils ne changent rien.</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposition</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Température</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Vignettage</translation>
    </message>
    <message>
        <source>Grain</source>
        <translation>Grain</translation>
    </message>
    <message>
        <source>Back to the original colours</source>
        <translation>Revenir aux couleurs d’origine</translation>
    </message>
    <message>
        <source>Back to the look as it was</source>
        <translation>Revenir au rendu choisi</translation>
    </message>
    <message>
        <source>Every fine control back to 0: the look alone, as you chose it.</source>
        <translation>Chaque réglage fin revient à 0 : le rendu seul, tel que vous l’avez choisi.</translation>
    </message>
    <message>
        <source>Apply to the pointer too</source>
        <translation>Appliquer aussi au pointeur</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Cadre</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Mac window</source>
        <translation>Fenêtre Mac</translation>
    </message>
    <message>
        <source>Round-button window</source>
        <translation>Fenêtre à boutons ronds</translation>
    </message>
    <message>
        <source>PC window</source>
        <translation>Fenêtre PC</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Navigateur</translation>
    </message>
    <message>
        <source>Laptop</source>
        <translation>Ordinateur portable</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>Frame look</source>
        <translation>Aspect du cadre</translation>
    </message>
    <message>
        <source>No title</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>No address</source>
        <translation>Sans adresse</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Transparent: a MOV export can keep it; an MP4 shows black.</source>
        <translation>Transparent : un export MOV peut le garder ; un MP4 montre du noir.</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>To</source>
        <translation>À</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Choose an image…</source>
        <translation>Choisir une image…</translation>
    </message>
    <message>
        <source>You can also drop a picture on this panel.</source>
        <translation>Vous pouvez aussi déposer une image sur ce panneau.</translation>
    </message>
    <message>
        <source>Use my wallpaper again</source>
        <translation>Reprendre mon fond d’écran</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>The recording itself, enlarged and blurred behind it.</source>
        <translation>L’enregistrement lui-même, agrandi et flouté derrière lui.</translation>
    </message>
    <message>
        <source>Padding</source>
        <translation>Marge</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Coins</translation>
    </message>
    <message>
        <source>Corner style</source>
        <translation>Style des coins</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Douceur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordure</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Border colour</source>
        <translation>Couleur de la bordure</translation>
    </message>
    <message>
        <source>Motion blur</source>
        <translation>Flou de mouvement</translation>
    </message>
    <message>
        <source>Blurs the zooms while they move.</source>
        <translation>Floute les zooms pendant leur mouvement.</translation>
    </message>
</context>
<context>
    <name>RecordingCropSheet</name>
    <message>
        <source>Crop the recording</source>
        <translation>Recadrer l’enregistrement</translation>
    </message>
    <message>
        <source>W</source>
        <translation>L</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Keep ratio</source>
        <translation>Garder les proportions</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Whole picture</source>
        <translation>Image entière</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>RecordingSidebarTabs</name>
    <message>
        <source>Sidebar</source>
        <translation>Barre latérale</translation>
    </message>
    <message>
        <source>Canvas</source>
        <translation>Toile</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Pointer</source>
        <translation>Pointeur</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Touches</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Sous-titres</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
</context>
<context>
    <name>RecordingClipMenu</name>
    <message>
        <source>Speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>Sound at another speed</source>
        <translation>Son à une autre vitesse</translation>
    </message>
    <message>
        <source>Keep the sound (same pitch)</source>
        <translation>Garder le son (même hauteur)</translation>
    </message>
    <message>
        <source>No sound</source>
        <translation>Pas de son</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Couper le son</translation>
    </message>
    <message>
        <source>Hide pointer during this clip</source>
        <translation>Masquer le pointeur pendant ce plan</translation>
    </message>
    <message>
        <source>Join with previous</source>
        <translation>Joindre au précédent</translation>
    </message>
    <message>
        <source>Join with next</source>
        <translation>Joindre au suivant</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Renommer…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>RecordingClipRow</name>
    <message>
        <source>The video stops here while a full-screen card shows</source>
        <translation>La vidéo s’arrête ici pendant qu’une carte plein écran s’affiche</translation>
    </message>
    <message>
        <source>Clips</source>
        <translation>Plans</translation>
    </message>
    <message>
        <source>Drag to trim the start</source>
        <translation>Faites glisser pour rogner le début</translation>
    </message>
    <message>
        <source>Drag to trim the end</source>
        <translation>Faites glisser pour rogner la fin</translation>
    </message>
</context>
<context>
    <name>RecordingClipView</name>
    <message>
        <source>Clip %1</source>
        <translation>Plan %1</translation>
    </message>
</context>
<context>
    <name>RecordingRuler</name>
    <message>
        <source>Click or drag to move the playhead</source>
        <translation>Cliquez ou faites glisser pour déplacer la tête de lecture</translation>
    </message>
</context>
<context>
    <name>RecordingTransitionEditor</name>
    <message>
        <source>Add a transition</source>
        <translation>Ajouter une transition</translation>
    </message>
    <message>
        <source>Transition: %1</source>
        <translation>Transition : %1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Durée</translation>
    </message>
</context>
<context>
    <name>RecordingTimelineView</name>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Add track</source>
        <translation>Ajouter une piste</translation>
    </message>
    <message>
        <source>Add a track to the timeline</source>
        <translation>Ajouter une piste à la timeline</translation>
    </message>
    <message>
        <source>Rename the clip</source>
        <translation>Renommer le plan</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>RecordingTransportBar</name>
    <message>
        <source>Time</source>
        <translation>Temps</translation>
    </message>
    <message>
        <source>Previous edit point</source>
        <translation>Point de montage précédent</translation>
    </message>
    <message>
        <source>Next edit point</source>
        <translation>Point de montage suivant</translation>
    </message>
    <message>
        <source>Split at the playhead (S or ⌘B)</source>
        <translation>Couper à la tête de lecture (S ou ⌘B)</translation>
    </message>
    <message>
        <source>Split at the playhead (S or Ctrl+B)</source>
        <translation>Couper à la tête de lecture (S ou Ctrl+B)</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Split mode: click a clip to cut it, Esc to finish</source>
        <translation>Mode coupe : cliquez sur un plan pour le couper, Échap pour terminer</translation>
    </message>
    <message>
        <source>Split mode</source>
        <translation>Mode coupe</translation>
    </message>
    <message>
        <source>Timeline zoom</source>
        <translation>Zoom de la ligne de temps</translation>
    </message>
    <message>
        <source>Pause (Space)</source>
        <translation>Pause (Espace)</translation>
    </message>
    <message>
        <source>Play (Space)</source>
        <translation>Lecture (Espace)</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
</context>
<context>
    <name>SnapPage</name>
    <message>
        <source>The screenshot is copied right away, and copied again with your changes when you close the editor.</source>
        <translation>La capture est copiée tout de suite, puis de nouveau avec vos modifications quand vous fermez l’éditeur.</translation>
    </message>
    <message>
        <source>Your screenshots stay in the capture library and in the clipboard history.</source>
        <translation>Vos captures restent dans la bibliothèque de captures et dans l’historique du presse-papiers.</translation>
    </message>
    <message>
        <source>Capture an area</source>
        <translation>Capturer une zone</translation>
    </message>
    <message>
        <source>Win+Shift+S, like Windows. In many Mac apps ⇧⌘S is also “Save As” or “Duplicate”: while Tavelin Snap keeps it, they don&apos;t get it. Pick another shortcut here if you need it.</source>
        <translation>Win+Maj+S, comme sous Windows. Dans bien des apps du Mac, ⇧⌘S est aussi « Enregistrer sous » ou « Dupliquer » : tant que Tavelin Snap le garde, elles ne le reçoivent pas. Choisissez ici un autre raccourci si vous en avez besoin.</translation>
    </message>
    <message>
        <source>Win+Shift+S, like Windows. While Tavelin Snap keeps it, no other program gets it. Pick another shortcut here if you need it.</source>
        <translation>Win+Maj+S, comme sous Windows. Tant que Tavelin Snap le garde, aucun autre programme ne le reçoit. Choisissez ici un autre raccourci si vous en avez besoin.</translation>
    </message>
    <message>
        <source>Print Screen key (area)</source>
        <translation>Touche Impr. écran (zone)</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>A window</source>
        <translation>Une fenêtre</translation>
    </message>
    <message>
        <source>Repeat last area</source>
        <translation>Répéter la dernière zone</translation>
    </message>
    <message>
        <source>Scrolling screenshot</source>
        <translation>Capture défilante</translation>
    </message>
    <message>
        <source>After capture</source>
        <translation>Après la capture</translation>
    </message>
    <message>
        <source>Copy to the clipboard</source>
        <translation>Copier dans le presse-papiers</translation>
    </message>
    <message>
        <source>Then show</source>
        <translation>Puis afficher</translation>
    </message>
    <message>
        <source>The editor</source>
        <translation>L’éditeur</translation>
    </message>
    <message>
        <source>Copy and open the editor</source>
        <translation>Copier et ouvrir l’éditeur</translation>
    </message>
    <message>
        <source>A small preview</source>
        <translation>Un petit aperçu</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Rien</translation>
    </message>
    <message>
        <source>Copy the text of the screenshot (OCR)</source>
        <translation>Copier le texte de la capture (OCR)</translation>
    </message>
    <message>
        <source>Save automatically to the folder</source>
        <translation>Enregistrer automatiquement dans le dossier</translation>
    </message>
    <message>
        <source>Show the file in the Finder</source>
        <translation>Afficher le fichier dans le Finder</translation>
    </message>
    <message>
        <source>Show the file in the file manager</source>
        <translation>Afficher le fichier dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>JPEG quality</source>
        <translation>Qualité JPEG</translation>
    </message>
    <message>
        <source>File names</source>
        <translation>Noms de fichiers</translation>
    </message>
    <message>
        <source>Tokens: {date}, {time}</source>
        <translation>Jetons : {date}, {time}</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Include the pointer</source>
        <translation>Inclure le pointeur</translation>
    </message>
    <message>
        <source>Delay before capture: %1 s</source>
        <translation>Délai avant la capture : %1 s</translation>
    </message>
    <message>
        <source>History: %1 screenshots</source>
        <translation>Historique : %1 captures</translation>
    </message>
    <message>
        <source>Open the capture library</source>
        <translation>Ouvrir la bibliothèque de captures</translation>
    </message>
    <message>
        <source>Timed screenshots</source>
        <translation>Captures à intervalles</translation>
    </message>
    <message>
        <source>One screenshot every %1 s</source>
        <translation>Une capture toutes les %1 s</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
</context>
<context>
    <name>CaptureAppPage</name>
    <message>
        <source>Tavelin Capture is a separate app. Its recording, editing and video settings are in the app itself.</source>
        <translation>Tavelin Capture est une app à part. Ses réglages d’enregistrement, de montage et de vidéo se trouvent dans l’app elle-même.</translation>
    </message>
    <message>
        <source>Open Tavelin Capture</source>
        <translation>Ouvrir Tavelin Capture</translation>
    </message>
    <message>
        <source>Tavelin Capture settings…</source>
        <translation>Réglages de Tavelin Capture…</translation>
    </message>
    <message>
        <source>Tavelin Capture isn&apos;t installed</source>
        <translation>Tavelin Capture n’est pas installé</translation>
    </message>
    <message>
        <source>Record the screen, a window or the camera, then edit the video: zooms, captions, music. Install it with Tavelin&apos;s installer.</source>
        <translation>Enregistrez l’écran, une fenêtre ou la caméra, puis montez la vidéo : zooms, sous-titres, musique. Installez-le avec l’installateur de Tavelin.</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Raccourcis</translation>
    </message>
    <message>
        <source>The same shortcut that started a recording stops it.</source>
        <translation>Le raccourci qui a lancé un enregistrement l’arrête aussi.</translation>
    </message>
</context>
<context>
    <name>RecordingSettings</name>
    <message>
        <source>Recording style</source>
        <translation>Style d’enregistrement</translation>
    </message>
    <message>
        <source>Format (Quick)</source>
        <translation>Format (rapide)</translation>
    </message>
    <message>
        <source>MP4 video</source>
        <translation>Vidéo MP4</translation>
    </message>
    <message>
        <source>Animated GIF (no sound)</source>
        <translation>GIF animé (sans son)</translation>
    </message>
    <message>
        <source>Mac audio</source>
        <translation>Son du Mac</translation>
    </message>
    <message>
        <source>Computer audio</source>
        <translation>Son de l’ordinateur</translation>
    </message>
    <message>
        <source>Microphone (voice-over)</source>
        <translation>Micro (voix off)</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Show the pointer</source>
        <translation>Afficher le pointeur</translation>
    </message>
    <message>
        <source>Frames per second (Quick)</source>
        <translation>Images par seconde (rapide)</translation>
    </message>
    <message>
        <source>Max GIF width: %1 px</source>
        <translation>Largeur maximale du GIF : %1 px</translation>
    </message>
    <message>
        <source>Open the recorder</source>
        <translation>Ouvrir l’enregistreur</translation>
    </message>
</context>
<context>
    <name>AboutPage</name>
    <message>
        <source>Your PC habits on your Mac. Everything runs locally.</source>
        <translation>Vos habitudes de PC sur votre Mac. Tout reste sur la machine.</translation>
    </message>
    <message>
        <source>Your PC habits on your computer. Everything runs locally.</source>
        <translation>Vos habitudes de PC sur votre ordinateur. Tout reste sur la machine.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Open the settings folder</source>
        <translation>Ouvrir le dossier des réglages</translation>
    </message>
    <message>
        <source>Reset settings…</source>
        <translation>Réinitialiser les réglages…</translation>
    </message>
    <message>
        <source>Commands (shortcuts, scripts)</source>
        <translation>Commandes (raccourcis, scripts)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Reset all settings?</source>
        <translation>Réinitialiser tous les réglages ?</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
</context>
<context>
    <name>UpdatesSection</name>
    <message>
        <source>Updates</source>
        <translation>Mises à jour</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Rechercher les mises à jour automatiquement</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Recherche…</translation>
    </message>
    <message>
        <source>Tavelin is up to date.</source>
        <translation>Tavelin est à jour.</translation>
    </message>
    <message>
        <source>Tavelin %1 is available.</source>
        <translation>Tavelin %1 est disponible.</translation>
    </message>
    <message>
        <source>Downloading the update…</source>
        <translation>Téléchargement de la mise à jour…</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher les mises à jour</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Mettre à jour</translation>
    </message>
</context>
<context>
    <name>TextRecognizer</name>
    <message>
        <source>Text recognition needs language data, and none is installed.</source>
        <translation>La reconnaissance de texte a besoin de données de langue, et aucune n&apos;est installée.</translation>
    </message>
</context>
<context>
    <name>RecordingAfterEditPlan</name>
    <message>
        <source>Project recovered: </source>
        <translation>Projet récupéré : </translation>
    </message>
</context>
<context>
    <name>RecordingLibraryMenu</name>
    <message>
        <source>Remove from the list</source>
        <translation>Retirer de la liste</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Récupérer</translation>
    </message>
    <message>
        <source>Show in the file manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Delete…</source>
        <translation>Supprimer…</translation>
    </message>
    <message>
        <source>Open in editor</source>
        <translation>Ouvrir dans l’éditeur</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exporter…</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Renommer…</translation>
    </message>
</context>
<context>
    <name>RecordingLibraryRow</name>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 à %2</translation>
    </message>
    <message>
        <source>Damaged</source>
        <translation>Endommagé</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Introuvable</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Récupérer</translation>
    </message>
    <message>
        <source>Remove from the list</source>
        <translation>Retirer de la liste</translation>
    </message>
    <message>
        <source>Open in editor</source>
        <translation>Ouvrir dans l’éditeur</translation>
    </message>
    <message>
        <source>Copy the video, to paste it in a message, an email or a folder</source>
        <translation>Copier la vidéo, pour la coller dans un message, un e-mail ou un dossier</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Turn this video into a project and open it in the editor</source>
        <translation>Faire de cette vidéo un projet et l’ouvrir dans l’éditeur</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
</context>
<context>
    <name>RecordingLibraryView</name>
    <message>
        <source>New Recording…</source>
        <translation>Nouvel enregistrement…</translation>
    </message>
    <message>
        <source>Choose what to record: a screen, a window, an area or the camera (%1)</source>
        <translation>Choisir quoi enregistrer : un écran, une fenêtre, une zone ou la caméra (%1)</translation>
    </message>
    <message>
        <source>Recording %1</source>
        <translation>Enregistrement %1</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>En pause %1</translation>
    </message>
    <message>
        <source>Show the recording&apos;s controls (%1)</source>
        <translation>Afficher les commandes de l’enregistrement (%1)</translation>
    </message>
    <message>
        <source>Search by name</source>
        <translation>Rechercher par nom</translation>
    </message>
    <message>
        <source>Import video…</source>
        <translation>Importer une vidéo…</translation>
    </message>
    <message>
        <source>Turn an MP4 or MOV video into a project (you can also drop it here)</source>
        <translation>Faire d’une vidéo MP4 ou MOV un projet (vous pouvez aussi la déposer ici)</translation>
    </message>
    <message>
        <source>Open the videos folder</source>
        <translation>Ouvrir le dossier des vidéos</translation>
    </message>
    <message>
        <source>Recordings: %1</source>
        <translation>Enregistrements : %1</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Your recordings will appear here. Choose Editor in the recorder to make a project, or drop a video here.</source>
        <translation>Vos enregistrements apparaîtront ici. Choisissez Éditeur dans l’enregistreur pour créer un projet, ou déposez une vidéo ici.</translation>
    </message>
    <message>
        <source>No recording matches.</source>
        <translation>Aucun enregistrement ne correspond.</translation>
    </message>
    <message>
        <source>Delete “%1”?</source>
        <translation>Supprimer « %1 » ?</translation>
    </message>
    <message>
        <source>Delete the project “%1”?</source>
        <translation>Supprimer le projet « %1 » ?</translation>
    </message>
    <message>
        <source>It goes to the Trash.</source>
        <translation>Il ira à la corbeille.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>RecordingLibraryWindow</name>
    <message>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>Choose MP4 or MOV videos to edit</source>
        <translation>Choisissez des vidéos MP4 ou MOV à modifier</translation>
    </message>
    <message>
        <source>Movies (*.mp4 *.MP4 *.mov *.MOV *.m4v *.M4V)</source>
        <translation>Films (*.mp4 *.MP4 *.mov *.MOV *.m4v *.M4V)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>RecordingLibrary</name>
    <message>
        <source>It couldn't be moved to the Trash.</source>
        <translation>Impossible de le mettre à la corbeille.</translation>
    </message>
    <message>
        <source>Only MP4 and MOV videos can be imported.</source>
        <translation>Seules les vidéos MP4 et MOV peuvent être importées.</translation>
    </message>
    <message>
        <source> couldn't be imported.</source>
        <translation> n’a pas pu être importé.</translation>
    </message>
    <message>
        <source>This project can't be recovered: its recording is missing.</source>
        <translation>Ce projet ne peut pas être récupéré : son enregistrement est introuvable.</translation>
    </message>
</context>
<context>
    <name>RecordingLibrarySections</name>
    <message>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>Open the library…</source>
        <translation>Ouvrir la bibliothèque…</translation>
    </message>
    <message>
        <source>Import video…</source>
        <translation>Importer une vidéo…</translation>
    </message>
    <message>
        <source>Editor recordings and imported videos are projects: every track stays apart, for the editor.</source>
        <translation>Les enregistrements Éditeur et les vidéos importées sont des projets : chaque piste reste à part, pour l’éditeur.</translation>
    </message>
    <message>
        <source>Recordings: %1</source>
        <translation>Enregistrements : %1</translation>
    </message>
    <message>
        <source>Editor recordings</source>
        <translation>Enregistrements Éditeur</translation>
    </message>
    <message>
        <source>Frames per second</source>
        <translation>Images par seconde</translation>
    </message>
    <message>
        <source>After an Editor recording</source>
        <translation>Après un enregistrement Éditeur</translation>
    </message>
    <message>
        <source>Open the editor</source>
        <translation>Ouvrir l’éditeur</translation>
    </message>
    <message>
        <source>Show the library</source>
        <translation>Afficher la bibliothèque</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Rien</translation>
    </message>
    <message>
        <source>Keep the pointer separate for editing</source>
        <translation>Garder le pointeur à part pour le montage</translation>
    </message>
    <message>
        <source>The editor draws it, so it stays sharp and can be changed later. Off: it is part of the video.</source>
        <translation>L’éditeur le dessine : il reste net et peut être changé plus tard. Désactivé : il fait partie de la vidéo.</translation>
    </message>
    <message>
        <source>Record key presses</source>
        <translation>Enregistrer les touches pressées</translation>
    </message>
    <message>
        <source>Only used to show keys in the editor. Never kept while you type a password.</source>
        <translation>Sert seulement à afficher les touches dans l’éditeur. Jamais gardé pendant la saisie d’un mot de passe.</translation>
    </message>
    <message>
        <source>The keys come from Tavelin: it has to be running while you record.</source>
        <translation>Les touches viennent de Tavelin : il doit être ouvert pendant l’enregistrement.</translation>
    </message>
    <message>
        <source>Use voice cleanup on new recordings</source>
        <translation>Nettoyer la voix des nouveaux enregistrements</translation>
    </message>
    <message>
        <source>Less background noise and a more even voice on the microphone, worked out on this computer. It can be changed in the editor's Audio tab.</source>
        <translation>Moins de bruit de fond et une voix plus régulière au micro, calculés sur cet ordinateur. Modifiable dans l’onglet Audio de l’éditeur.</translation>
    </message>
    <message>
        <source>Add zooms automatically</source>
        <translation>Ajouter des zooms automatiquement</translation>
    </message>
    <message>
        <source>After each Editor recording, zooms are added around the clicks (with the pointer kept separate).</source>
        <translation>Après chaque enregistrement Éditeur, des zooms sont ajoutés autour des clics (avec le pointeur à part).</translation>
    </message>
    <message>
        <source>Default zoom</source>
        <translation>Zoom par défaut</translation>
    </message>
    <message>
        <source>Less background noise and a more even voice on the microphone, worked out on this Mac. It can be changed in the editor&apos;s Audio tab.</source>
        <translation>Moins de bruit de fond et une voix plus régulière au micro, calculés sur ce Mac. Modifiable dans l’onglet Audio de l’éditeur.</translation>
    </message>
</context>
<context>
    <name>RecordingRecovery</name>
    <message>
        <source>A recording was interrupted</source>
        <translation>Un enregistrement a été interrompu</translation>
    </message>
    <message>
        <source>%1 recordings were interrupted</source>
        <translation>%1 enregistrements ont été interrompus</translation>
    </message>
    <message>
        <source>Tavelin can rebuild the video from what was saved before it stopped.</source>
        <translation>Tavelin peut reconstruire la vidéo à partir de ce qui a été enregistré avant l’arrêt.</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Récupérer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>RecordingRenameSheet</name>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Type a name.</source>
        <translation>Saisissez un nom.</translation>
    </message>
    <message>
        <source>Another recording already has this name.</source>
        <translation>Un autre enregistrement porte déjà ce nom.</translation>
    </message>
    <message>
        <source>It couldn't be renamed.</source>
        <translation>Impossible de le renommer.</translation>
    </message>
</context>
<context>
    <name>MarkupView</name>
    <message>
        <source>Cancel (Esc)</source>
        <translation>Annuler (Échap)</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recadrer</translation>
    </message>
</context>
<context>
    <name>RecordingCameraPreview</name>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
</context>
<context>
    <name>RecordingCameraBubbleWindow</name>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
</context>
<context>
    <name>RecordingBubbleControls</name>
    <message>
        <source>Turn the camera off</source>
        <translation>Éteindre la caméra</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Taille : %1</translation>
    </message>
    <message>
        <source>Shape: %1</source>
        <translation>Forme : %1</translation>
    </message>
    <message>
        <source>Mirror: on</source>
        <translation>Miroir : activé</translation>
    </message>
    <message>
        <source>Mirror: off</source>
        <translation>Miroir : désactivé</translation>
    </message>
</context>
<context>
    <name>MarkupCropFields</name>
    <message>
        <source>Crop frame in pixels: width, height, then its left and top position</source>
        <translation>Cadre de recadrage en pixels : largeur, hauteur, puis position gauche et haute</translation>
    </message>
    <message>
        <source>W</source>
        <translation>L</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
</context>
<context>
    <name>MarkupLayerRow</name>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>MarkupLayersPanel</name>
    <message>
        <source>Layers</source>
        <translation>Calques</translation>
    </message>
    <message>
        <source>Drag a line to put it in front of or behind the others.</source>
        <translation>Faites glisser une ligne pour la placer devant ou derrière les autres.</translation>
    </message>
    <message>
        <source>Your drawings appear here, the one in front at the top.</source>
        <translation>Vos dessins apparaissent ici, celui du premier plan en haut.</translation>
    </message>
</context>
<context>
    <name>MarkupResizeSheet</name>
    <message>
        <source>Resize the picture</source>
        <translation>Redimensionner l’image</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>× %1 pixels</source>
        <translation>× %1 pixels</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Redimensionner</translation>
    </message>
</context>
<context>
    <name>MarkupStylePanel</name>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>No background</source>
        <translation>Aucun arrière-plan</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Dégradé</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Any colour</source>
        <translation>Toute couleur</translation>
    </message>
    <message>
        <source>Image…</source>
        <translation>Image…</translation>
    </message>
    <message>
        <source>My wallpaper</source>
        <translation>Mon fond d’écran</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Margin</source>
        <translation>Marge</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Coins</translation>
    </message>
    <message>
        <source>Rounded</source>
        <translation>Arrondis</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Adoucis</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordure</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Remove the style</source>
        <translation>Retirer le style</translation>
    </message>
    <message>
        <source>Looks</source>
        <translation>Looks</translation>
    </message>
    <message>
        <source>Save this look…</source>
        <translation>Enregistrer ce look…</translation>
    </message>
    <message>
        <source>Save this look</source>
        <translation>Enregistrer ce look</translation>
    </message>
    <message>
        <source>You can apply it to any screenshot, or give it to every new one.</source>
        <translation>Vous pourrez l’appliquer à n’importe quelle capture, ou le donner à chaque nouvelle capture.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>Images (%1)</translation>
    </message>
    <message>
        <source>My look %1</source>
        <translation>Mon look %1</translation>
    </message>
    <message>
        <source>My look</source>
        <translation>Mon look</translation>
    </message>
    <message>
        <source>Apply this look</source>
        <translation>Appliquer ce look</translation>
    </message>
    <message>
        <source>Give it to every new screenshot</source>
        <translation>Le donner à chaque nouvelle capture</translation>
    </message>
    <message>
        <source>Delete this look</source>
        <translation>Supprimer ce look</translation>
    </message>
    <message>
        <source>The look with a star is given to every new screenshot.</source>
        <translation>Le look marqué d’une étoile est donné à chaque nouvelle capture.</translation>
    </message>
    <message>
        <source>Save a style here to use it again in one click.</source>
        <translation>Enregistrez un style ici pour le réutiliser en un clic.</translation>
    </message>
</context>
<context>
    <name>MarkupTextSheet</name>
    <message>
        <source>Recognized text</source>
        <translation>Texte reconnu</translation>
    </message>
    <message>
        <source>Scan this code with your phone to get the text.</source>
        <translation>Scannez ce code avec votre téléphone pour obtenir le texte.</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>Code QR</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Copy text</source>
        <translation>Copier le texte</translation>
    </message>
</context>
<context>
    <name>MarkupToolbar</name>
    <message>
        <source>Add a border (current colour)</source>
        <translation>Ajouter une bordure (couleur actuelle)</translation>
    </message>
    <message>
        <source>Add a coloured background</source>
        <translation>Ajouter un fond coloré</translation>
    </message>
    <message>
        <source>Add a white margin and a shadow</source>
        <translation>Ajouter une marge blanche et une ombre</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copy text (OCR)</source>
        <translation>Copier le texte (OCR)</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Glisser</translation>
    </message>
    <message>
        <source>Drag the screenshot into an email, a message or a folder</source>
        <translation>Glissez la capture dans un courriel, un message ou un dossier</translation>
    </message>
    <message>
        <source>Flip horizontally</source>
        <translation>Retourner horizontalement</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Keep the screenshot on top of all windows</source>
        <translation>Garder la capture au-dessus de toutes les fenêtres</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Paste an image on top</source>
        <translation>Coller une image par-dessus</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Épingler</translation>
    </message>
    <message>
        <source>Read text</source>
        <translation>Lire le texte</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Resize…</source>
        <translation>Redimensionner…</translation>
    </message>
    <message>
        <source>Rotate 90°</source>
        <translation>Pivoter de 90°</translation>
    </message>
    <message>
        <source>Rotate, flip, resize, add a border or a background</source>
        <translation>Pivoter, retourner, redimensionner, ajouter une bordure ou un fond</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save (click), or choose PNG, JPG or PDF (hold)</source>
        <translation>Enregistrer (clic), ou choisir PNG, JPG ou PDF (maintenir)</translation>
    </message>
    <message>
        <source>Save as JPG…</source>
        <translation>Enregistrer en JPG…</translation>
    </message>
    <message>
        <source>Save as PDF…</source>
        <translation>Enregistrer en PDF…</translation>
    </message>
    <message>
        <source>Save as PNG…</source>
        <translation>Enregistrer en PNG…</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Enregistré dans %1</translation>
    </message>
    <message>
        <source>Shapes</source>
        <translation>Formes</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Show history</source>
        <translation>Afficher l’historique</translation>
    </message>
    <message>
        <source>The buttons that don't fit in the window</source>
        <translation>Les boutons qui ne tiennent pas dans la fenêtre</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>MarkupToolOptions</name>
    <message>
        <source>A black box hides for sure: nothing can be guessed under it</source>
        <translation>Un cache noir masque à coup sûr : rien ne se devine dessous</translation>
    </message>
    <message>
        <source>Black box</source>
        <translation>Cache noir</translation>
    </message>
    <message>
        <source>Blur strength</source>
        <translation>Intensité du flou</translation>
    </message>
    <message>
        <source>Bold arrow</source>
        <translation>Flèche épaisse</translation>
    </message>
    <message>
        <source>Click or drag over the drawings to remove</source>
        <translation>Cliquez ou glissez sur les dessins à effacer</translation>
    </message>
    <message>
        <source>Curved arrow</source>
        <translation>Flèche courbe</translation>
    </message>
    <message>
        <source>Dashed line</source>
        <translation>Trait en pointillés</translation>
    </message>
    <message>
        <source>Double arrow</source>
        <translation>Double flèche</translation>
    </message>
    <message>
        <source>Draw the area to keep bright</source>
        <translation>Tracez la zone à garder éclairée</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Trait</translation>
    </message>
    <message>
        <source>Next: %1</source>
        <translation>Suivant : %1</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Pixelate</source>
        <translation>Pixeliser</translation>
    </message>
    <message>
        <source>Proportions</source>
        <translation>Proportions</translation>
    </message>
    <message>
        <source>Proportions of the crop frame</source>
        <translation>Proportions du cadre de recadrage</translation>
    </message>
    <message>
        <source>Round</source>
        <translation>Rond</translation>
    </message>
    <message>
        <source>See-through fill</source>
        <translation>Remplissage transparent</translation>
    </message>
    <message>
        <source>Shift-click or draw a frame to select several</source>
        <translation>Maj-clic ou tracez un cadre pour en sélectionner plusieurs</translation>
    </message>
    <message>
        <source>Solid fill</source>
        <translation>Remplissage plein</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Carré</translation>
    </message>
    <message>
        <source>Straight arrow</source>
        <translation>Flèche droite</translation>
    </message>
    <message>
        <source>The number the next click gives</source>
        <translation>Le numéro que donne le prochain clic</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Épaisseur</translation>
    </message>
</context>
<context>
    <name>MarkupTextOptions</name>
    <message>
        <source>Align left</source>
        <translation>Aligner à gauche</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>Aligner à droite</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fond</translation>
    </message>
    <message>
        <source>Black label</source>
        <translation>Étiquette noire</translation>
    </message>
    <message>
        <source>Black outline</source>
        <translation>Contour noir</translation>
    </message>
    <message>
        <source>Bold (⌘B)</source>
        <translation>Gras (⌘B)</translation>
    </message>
    <message>
        <source>Bottom of the box</source>
        <translation>Bas du cadre</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>Centrer</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Italic (⌘I)</source>
        <translation>Italique (⌘I)</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Justifier</translation>
    </message>
    <message>
        <source>Label in the current colour</source>
        <translation>Étiquette de la couleur actuelle</translation>
    </message>
    <message>
        <source>Label, speech bubble or outline behind the text</source>
        <translation>Étiquette, bulle ou contour derrière le texte</translation>
    </message>
    <message>
        <source>Larger</source>
        <translation>Plus grand</translation>
    </message>
    <message>
        <source>System font</source>
        <translation>Police du système</translation>
    </message>
    <message>
        <source>Mac font</source>
        <translation>Police du Mac</translation>
    </message>
    <message>
        <source>Middle of the box</source>
        <translation>Milieu du cadre</translation>
    </message>
    <message>
        <source>No background</source>
        <translation>Sans fond</translation>
    </message>
    <message>
        <source>No outline</source>
        <translation>Sans contour</translation>
    </message>
    <message>
        <source>Size %1</source>
        <translation>Taille %1</translation>
    </message>
    <message>
        <source>Smaller</source>
        <translation>Plus petit</translation>
    </message>
    <message>
        <source>Speech bubble in the current colour</source>
        <translation>Bulle de la couleur actuelle</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Taille du texte</translation>
    </message>
    <message>
        <source>Top of the box</source>
        <translation>Haut du cadre</translation>
    </message>
    <message>
        <source>Underline (⌘U)</source>
        <translation>Souligné (⌘U)</translation>
    </message>
    <message>
        <source>White label</source>
        <translation>Étiquette blanche</translation>
    </message>
    <message>
        <source>White outline</source>
        <translation>Contour blanc</translation>
    </message>
    <message>
        <source>White speech bubble</source>
        <translation>Bulle blanche</translation>
    </message>
    <message>
        <source>Yellow label</source>
        <translation>Étiquette jaune</translation>
    </message>
    <message>
        <source>Yellow speech bubble</source>
        <translation>Bulle jaune</translation>
    </message>
</context>
<context>
    <name>MarkupOptionsBar</name>
    <message>
        <source>Any colour</source>
        <translation>Toute couleur</translation>
    </message>
    <message>
        <source>Background, margin, corners, shadow and format around the screenshot</source>
        <translation>Fond, marge, coins, ombre et format autour de la capture</translation>
    </message>
    <message>
        <source>Bring to front</source>
        <translation>Mettre au premier plan</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Duplicate (⌘D)</source>
        <translation>Dupliquer (⌘D)</translation>
    </message>
    <message>
        <source>Every drawing, the one in front at the top</source>
        <translation>Tous les dessins, celui de devant en haut</translation>
    </message>
    <message>
        <source>Fit in the window (⌘0)</source>
        <translation>Ajuster à la fenêtre (⌘0)</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Calques</translation>
    </message>
    <message>
        <source>Pick a colour on the screen</source>
        <translation>Prendre une couleur à l’écran</translation>
    </message>
    <message>
        <source>Send to back</source>
        <translation>Mettre à l’arrière-plan</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Zoom in (⌘+)</source>
        <translation>Zoom avant (⌘+)</translation>
    </message>
    <message>
        <source>Zoom out (⌘−)</source>
        <translation>Zoom arrière (⌘−)</translation>
    </message>
</context>
<context>
    <name>RecordingExport</name>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Petite</translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>Équilibrée</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Haute</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Maximale</translation>
    </message>
    <message>
        <source>Not enough space to export: it needs about %1, only %2 free.</source>
        <translation>Pas assez d’espace pour exporter : il faut environ %1, seuls %2 sont libres.</translation>
    </message>
    <message>
        <source>The export was cancelled.</source>
        <translation>L’exportation a été annulée.</translation>
    </message>
    <message>
        <source>The export failed.</source>
        <translation>L’exportation a échoué.</translation>
    </message>
    <message>
        <source>The export failed: %1</source>
        <translation>L’exportation a échoué : %1</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>About %1 · about %2</source>
        <translation>Environ %1 · environ %2</translation>
    </message>
</context>
<context>
    <name>RecordingExportPanel</name>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Exportation annulée</translation>
    </message>
    <message>
        <source>Exported and copied</source>
        <translation>Exporté et copié</translation>
    </message>
    <message>
        <source>Sound exported</source>
        <translation>Son exporté</translation>
    </message>
    <message>
        <source>Video exported</source>
        <translation>Vidéo exportée</translation>
    </message>
</context>
<context>
    <name>RecordingExportPanelView</name>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Back to the canvas</source>
        <translation>Retour au canevas</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Sound only (M4A)</source>
        <translation>Son seul (M4A)</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Fréquence d’images</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>HEVC with transparency</source>
        <translation>HEVC avec transparence</translation>
    </message>
    <message>
        <source>Keep transparency</source>
        <translation>Garder la transparence</translation>
    </message>
    <message>
        <source>Only with no background.</source>
        <translation>Seulement sans arrière-plan.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Loops forever, without sound.</source>
        <translation>Tourne en boucle, sans son.</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Sous-titres</translation>
    </message>
    <message>
        <source>Burn into the video</source>
        <translation>Incruster dans la vidéo</translation>
    </message>
    <message>
        <source>Save a .srt file next to it</source>
        <translation>Enregistrer un fichier .srt à côté</translation>
    </message>
    <message>
        <source>Only when exporting to a file.</source>
        <translation>Seulement pour une exportation vers un fichier.</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Changer…</translation>
    </message>
    <message>
        <source>Estimating the size…</source>
        <translation>Estimation de la taille…</translation>
    </message>
    <message>
        <source>GIFs last two minutes at most: export a shorter part, or an MP4.</source>
        <translation>Un GIF dure deux minutes au plus : exportez une partie plus courte, ou un MP4.</translation>
    </message>
    <message>
        <source>The Masks track is hidden: what its masks hide will show in the video.</source>
        <translation>La piste Masques est masquée : ce que ses masques cachent apparaîtra dans la vidéo.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Afficher dans le Finder</translation>
    </message>    <message>
        <source>Show in the file manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Export again</source>
        <translation>Exporter à nouveau</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Export and copy</source>
        <translation>Exporter et copier</translation>
    </message>
    <message>
        <source>About %1 left</source>
        <translation>Environ %1 restantes</translation>
    </message>
    <message>
        <source>Exported and copied</source>
        <translation>Exporté et copié</translation>
    </message>
    <message>
        <source>Exported</source>
        <translation>Exporté</translation>
    </message>
    <message>
        <source>Stop the export?</source>
        <translation>Arrêter l’exportation ?</translation>
    </message>
    <message>
        <source>What was exported so far is removed.</source>
        <translation>Ce qui a déjà été exporté est supprimé.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Go on</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Choisir</translation>
    </message>
</context>
<context>
    <name>RecordingLooksMenu</name>
    <message>
        <source>Looks</source>
        <translation>Styles</translation>
    </message>
    <message>
        <source>Save this look…</source>
        <translation>Enregistrer ce style…</translation>
    </message>
    <message>
        <source>Save a look here to use it again in one click, in any project.</source>
        <translation>Enregistrez un style ici pour le réutiliser en un clic, dans n&apos;importe quel projet.</translation>
    </message>
    <message>
        <source>The look with a star is given to every new Editor recording; click the star again to take it back.</source>
        <translation>Le style marqué d&apos;une étoile est donné à chaque nouvel enregistrement Éditeur ; cliquez de nouveau sur l&apos;étoile pour le retirer.</translation>
    </message>
    <message>
        <source>Apply this look</source>
        <translation>Appliquer ce style</translation>
    </message>
    <message>
        <source>Use for new recordings</source>
        <translation>Utiliser pour les nouveaux enregistrements</translation>
    </message>
    <message>
        <source>Rename this look</source>
        <translation>Renommer ce style</translation>
    </message>
    <message>
        <source>Delete this look</source>
        <translation>Supprimer ce style</translation>
    </message>
    <message>
        <source>Save this look</source>
        <translation>Enregistrer ce style</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>It keeps the canvas, the camera&apos;s look, the pointer and the captions&apos; style. Never the crop, the frame&apos;s title, texts, masks, images or zooms.</source>
        <translation>Il garde la toile, l&apos;aspect de la caméra, le pointeur et le style des sous-titres. Jamais le recadrage, le titre du cadre, les textes, les masques, les images ni les zooms.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Delete the look “%1”?</source>
        <translation>Supprimer le style « %1 » ?</translation>
    </message>
    <message>
        <source>This can&apos;t be undone.</source>
        <translation>Cette action est irréversible.</translation>
    </message>
    <message>
        <source>New Editor recordings will then start with no look.</source>
        <translation>Les nouveaux enregistrements Éditeur commenceront alors sans style.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>RecordingCaptioning</name>
    <message>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>Computer sound</source>
        <translation>Son de l’ordinateur</translation>
    </message>
    <message>
        <source>Mac sound</source>
        <translation>Son du Mac</translation>
    </message>
    <message>
        <source>The video&apos;s sound</source>
        <translation>Le son de la vidéo</translation>
    </message>
    <message>
        <source>No words were heard in this video.</source>
        <translation>Aucun mot n’a été entendu dans cette vidéo.</translation>
    </message>
</context>
<context>
    <name>RecordingCaptionsMaking</name>
    <message>
        <source>Tavelin writes down what is said with this Mac&apos;s own speech recognition: the sound never leaves the Mac.</source>
        <translation>Tavelin écrit ce qui est dit grâce à la reconnaissance vocale de ce Mac : le son ne quitte jamais le Mac.</translation>
    </message>
    <message>
        <source>Tavelin writes down what is said with this computer&apos;s own speech recognition: the sound never leaves the computer.</source>
        <translation>Tavelin écrit ce qui est dit grâce à la reconnaissance vocale de cet ordinateur : le son ne quitte jamais l’ordinateur.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Looking for the languages this Mac recognises…</source>
        <translation>Recherche des langues que ce Mac reconnaît…</translation>
    </message>
    <message>
        <source>Looking for the languages this computer recognises…</source>
        <translation>Recherche des langues que cet ordinateur reconnaît…</translation>
    </message>
    <message>
        <source>This recording has no sound. Captions can still be typed: + on the Captions track.</source>
        <translation>Cet enregistrement n’a pas de son. Les sous-titres peuvent toujours être saisis : + sur la piste Sous-titres.</translation>
    </message>
    <message>
        <source>Listen to</source>
        <translation>Écouter</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Modifier…</translation>
    </message>
    <message>
        <source>Names, brands and addresses to spell right: Settings › Tavelin Capture › Captions</source>
        <translation>Noms, marques et adresses à bien écrire : Réglages › Tavelin Capture › Sous-titres</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>macOS asks for your permission…</source>
        <translation>macOS vous demande votre autorisation…</translation>
    </message>
    <message>
        <source>The system asks for your permission…</source>
        <translation>Le système vous demande votre autorisation…</translation>
    </message>
    <message>
        <source>Open System Settings</source>
        <translation>Ouvrir Réglages Système</translation>
    </message>
    <message>
        <source>Create captions</source>
        <translation>Créer les sous-titres</translation>
    </message>
    <message>
        <source>The first time, macOS asks you to allow it.</source>
        <translation>La première fois, macOS vous demande de l’autoriser.</translation>
    </message>
    <message>
        <source>The first time, the system asks you to allow it.</source>
        <translation>La première fois, le système vous demande de l’autoriser.</translation>
    </message>
    <message>
        <source>Words to recognise: </source>
        <translation>Mots à reconnaître : </translation>
    </message>
    <message>
        <source>Automatic (system language)</source>
        <translation>Automatique (langue du système)</translation>
    </message>
    <message>
        <source>Your Mac&apos;s language: </source>
        <translation>Langue de votre Mac : </translation>
    </message>
    <message>
        <source>Your computer&apos;s language: </source>
        <translation>Langue de votre ordinateur : </translation>
    </message>
    <message>
        <source>This Mac can&apos;t recognise %1 on its own. Choose another language above.</source>
        <translation>Ce Mac ne sait pas reconnaître seul la langue %1. Choisissez une autre langue ci-dessus.</translation>
    </message>
    <message>
        <source>This computer can&apos;t recognise %1 on its own. Choose another language above.</source>
        <translation>Cet ordinateur ne sait pas reconnaître seul la langue %1. Choisissez une autre langue ci-dessus.</translation>
    </message>
    <message>
        <source>This Mac can&apos;t recognise any language on its own. Captions can still be typed: + on the Captions track.</source>
        <translation>Ce Mac ne sait reconnaître seul aucune langue. Les sous-titres peuvent toujours être saisis : + sur la piste Sous-titres.</translation>
    </message>
    <message>
        <source>This computer can&apos;t recognise any language on its own. Captions can still be typed: + on the Captions track.</source>
        <translation>Cet ordinateur ne sait reconnaître seul aucune langue. Les sous-titres peuvent toujours être saisis : + sur la piste Sous-titres.</translation>
    </message>
    <message>
        <source>Writing the captions… </source>
        <translation>Écriture des sous-titres… </translation>
    </message>
    <message>
        <source>The captions couldn&apos;t be made. Try again.</source>
        <translation>Les sous-titres n’ont pas pu être créés. Réessayez.</translation>
    </message>
    <message>
        <source>Speech recognition isn&apos;t available on this Mac right now. Try again in a moment.</source>
        <translation>La reconnaissance vocale n’est pas disponible sur ce Mac pour le moment. Réessayez dans un instant.</translation>
    </message>
    <message>
        <source>Speech recognition isn&apos;t available on this computer right now. Try again in a moment.</source>
        <translation>La reconnaissance vocale n’est pas disponible sur cet ordinateur pour le moment. Réessayez dans un instant.</translation>
    </message>
    <message>
        <source>Speech recognition is off for Tavelin: turn it on in System Settings › Privacy &amp; Security › Speech Recognition.</source>
        <translation>La reconnaissance vocale est désactivée pour Tavelin : activez-la dans Réglages Système › Confidentialité et sécurité › Reconnaissance vocale.</translation>
    </message>
    <message>
        <source>Speech recognition is off for Tavelin.</source>
        <translation>La reconnaissance vocale est désactivée pour Tavelin.</translation>
    </message>
    <message>
        <source>Replace your captions?</source>
        <translation>Remplacer vos sous-titres ?</translation>
    </message>
    <message>
        <source>You changed these captions by hand. Making them again replaces them; Undo brings them back.</source>
        <translation>Vous avez modifié ces sous-titres à la main. Les créer à nouveau les remplace ; la commande Annuler les rétablit.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
</context>
<context>
    <name>RecordingCaptionsSection</name>
    <message>
        <source>Captions</source>
        <translation>Sous-titres</translation>
    </message>
    <message>
        <source>Words to recognise</source>
        <translation>Mots à reconnaître</translation>
    </message>
    <message>
        <source>Names, brands or web addresses the captions should spell right, one per line (100 at most). They stay on this Mac.</source>
        <translation>Noms, marques ou adresses web que les sous-titres doivent bien écrire, un par ligne (100 au plus). Ils restent sur ce Mac.</translation>
    </message>
    <message>
        <source>Names, brands or web addresses the captions should spell right, one per line (100 at most). They stay on this computer.</source>
        <translation>Noms, marques ou adresses web que les sous-titres doivent bien écrire, un par ligne (100 au plus). Ils restent sur cet ordinateur.</translation>
    </message>
</context>
<context>
    <name>RecordingCaptions</name>
    <message>
        <source>Plain</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>Boxed</source>
        <translation>Encadré</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Gras</translation>
    </message>
    <message>
        <source>Highlight word</source>
        <translation>Mot surligné</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top middle</source>
        <translation>En haut au milieu</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Middle left</source>
        <translation>Au milieu à gauche</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Au milieu</translation>
    </message>
    <message>
        <source>Middle right</source>
        <translation>Au milieu à droite</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom middle</source>
        <translation>En bas au milieu</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Your caption</source>
        <translation>Votre sous-titre</translation>
    </message>
    <message>
        <source>There&apos;s no room for a caption here.</source>
        <translation>Il n’y a pas de place pour un sous-titre ici.</translation>
    </message>
    <message>
        <source>Put the playhead between two words of the caption to split it there.</source>
        <translation>Placez la tête de lecture entre deux mots du sous-titre pour le couper à cet endroit.</translation>
    </message>
    <message>
        <source>The captions of this project can&apos;t be read, so they&apos;re left out.</source>
        <translation>Les sous-titres de ce projet ne peuvent pas être lus ; ils sont laissés de côté.</translation>
    </message>
</context>
<context>
    <name>RecordingEditor</name>
    <message>
        <source>Precise</source>
        <translation>Précis</translation>
    </message>
    <message>
        <source>Fluid</source>
        <translation>Fluide</translation>
    </message>
    <message>
        <source>Gentle</source>
        <translation>Doux</translation>
    </message>
    <message>
        <source>Floaty</source>
        <translation>Flottant</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Petite</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
</context>
<context>
    <name>RecordingPointerStyle</name>
    <message>
        <source>As recorded</source>
        <translation>D’origine</translation>
    </message>
    <message>
        <source>Mac arrow</source>
        <translation>Flèche Mac</translation>
    </message>
    <message>
        <source>Black arrow</source>
        <translation>Flèche noire</translation>
    </message>
    <message>
        <source>PC arrow</source>
        <translation>Flèche PC</translation>
    </message>
    <message>
        <source>Dot</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>No effect</source>
        <translation>Aucun effet</translation>
    </message>
    <message>
        <source>Ring</source>
        <translation>Anneau</translation>
    </message>
    <message>
        <source>Ripple</source>
        <translation>Onde</translation>
    </message>
</context>
<context>
    <name>RecordingPointerPanel</name>
    <message>
        <source>Show the pointer</source>
        <translation>Afficher le pointeur</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Stiffness</source>
        <translation>Raideur</translation>
    </message>
    <message>
        <source>Damping</source>
        <translation>Amortissement</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Poids</translation>
    </message>
    <message>
        <source>Click effect</source>
        <translation>Effet de clic</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Click colour</source>
        <translation>Couleur du clic</translation>
    </message>
    <message>
        <source>Movement</source>
        <translation>Mouvement</translation>
    </message>
    <message>
        <source>Tilt while moving</source>
        <translation>Inclinaison en mouvement</translation>
    </message>
    <message>
        <source>Hide when still</source>
        <translation>Masquer à l’arrêt</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>Motion blur</source>
        <translation>Flou de mouvement</translation>
    </message>
    <message>
        <source>Blurs the pointer along its way when it moves fast.</source>
        <translation>Floute le pointeur le long de sa trajectoire quand il bouge vite.</translation>
    </message>
    <message>
        <source>Exactly as recorded.</source>
        <translation>Exactement comme enregistré.</translation>
    </message>
    <message>
        <source>Glides a little: small jolts disappear.</source>
        <translation>Glisse un peu : les petites secousses disparaissent.</translation>
    </message>
    <message>
        <source>Glides more, for calm moves.</source>
        <translation>Glisse davantage, pour des mouvements calmes.</translation>
    </message>
    <message>
        <source>Floats behind your moves, with a little bounce.</source>
        <translation>Flotte derrière vos mouvements, avec un léger rebond.</translation>
    </message>
    <message>
        <source>Stiffness: follows faster. Damping: bounces less. Weight: more inertia.</source>
        <translation>Raideur : suit plus vite. Amortissement : rebondit moins. Poids : plus d’inertie.</translation>
    </message>
</context>
<context>
    <name>RecordingCamera</name>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Cercle</translation>
    </message>
    <message>
        <source>Rounded square</source>
        <translation>Carré arrondi</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Carré</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Soft blur</source>
        <translation>Flou léger</translation>
    </message>
    <message>
        <source>Strong blur</source>
        <translation>Flou fort</translation>
    </message>
    <message>
        <source>Remove background</source>
        <translation>Retirer l’arrière-plan</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
</context>
<context>
    <name>RecordingCameraStart</name>
    <message>
        <source>Camera access is off for Tavelin: the recording goes on without it.</source>
        <translation>L’accès à la caméra est désactivé pour Tavelin : l’enregistrement continue sans elle.</translation>
    </message>
</context>
<context>
    <name>RecordingCameraSection</name>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Camera access is off for Tavelin.</source>
        <translation>L’accès à la caméra est désactivé pour Tavelin.</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forme</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Mirror the preview</source>
        <translation>Aperçu en miroir</translation>
    </message>
    <message>
        <source>Mirror the recording too</source>
        <translation>Enregistrement en miroir aussi</translation>
    </message>
    <message>
        <source>Background effect</source>
        <translation>Effet d’arrière-plan</translation>
    </message>
    <message>
        <source>The camera shows in a bubble on top of everything. Quick recordings get it drawn in; Editor recordings keep it on a track of its own. The background effect is worked out on this computer.</source>
        <translation>La caméra s’affiche dans une bulle au-dessus de tout. Les enregistrements rapides l’intègrent à l’image ; les enregistrements pour l’éditeur la gardent sur une piste à part. L’effet d’arrière-plan est calculé sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Computer default</source>
        <translation>Caméra par défaut de l’ordinateur</translation>
    </message>
    <message>
        <source>Mac default</source>
        <translation>Caméra par défaut du Mac</translation>
    </message>
    <message>
        <source>The camera shows in a bubble on top of everything. Quick recordings get it drawn in; Editor recordings keep it on a track of its own. The background effect is worked out on this Mac.</source>
        <translation>La caméra s’affiche dans une bulle au-dessus de tout. Les enregistrements rapides l’intègrent à l’image ; les enregistrements pour l’éditeur la gardent sur une piste à part. L’effet d’arrière-plan est calculé sur ce Mac.</translation>
    </message>
</context>
<context>
    <name>RecordingAudioPanel</name>
    <message>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>Voice cleanup</source>
        <translation>Nettoyage de la voix</translation>
    </message>
    <message>
        <source>Less background noise and a more even voice, worked out on this Mac.</source>
        <translation>Moins de bruit de fond et une voix plus égale, calculés sur ce Mac.</translation>
    </message>
    <message>
        <source>Less background noise and a more even voice, worked out on this computer.</source>
        <translation>Moins de bruit de fond et une voix plus égale, calculés sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Mac sound</source>
        <translation>Son du Mac</translation>
    </message>
    <message>
        <source>Computer sound</source>
        <translation>Son de l’ordinateur</translation>
    </message>
    <message>
        <source>Video sound</source>
        <translation>Son de la vidéo</translation>
    </message>
    <message>
        <source>Audio track</source>
        <translation>Piste audio</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchronisation</translation>
    </message>
    <message>
        <source>Reset to 0 dB</source>
        <translation>Remettre à 0 dB</translation>
    </message>
    <message>
        <source>10 ms earlier or later</source>
        <translation>10 ms plus tôt ou plus tard</translation>
    </message>
    <message>
        <source>Reset to 0 ms</source>
        <translation>Remettre à 0 ms</translation>
    </message>
    <message>
        <source>Fade in</source>
        <translation>Fondu d’entrée</translation>
    </message>
    <message>
        <source>Fade out</source>
        <translation>Fondu de sortie</translation>
    </message>
    <message>
        <source>Lower music while I speak</source>
        <translation>Baisser la musique quand je parle</translation>
    </message>
    <message>
        <source>Replace…</source>
        <translation>Remplacer…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>When a sound or the camera comes a little before or after the screen: move it later (+) or earlier (−).</source>
        <translation>Quand un son ou la caméra arrive un peu avant ou après l’écran : décalez-le plus tard (+) ou plus tôt (−).</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Reset the sync</source>
        <translation>Réinitialiser la synchronisation</translation>
    </message>
    <message>
        <source>Hear this source again</source>
        <translation>Réentendre cette source</translation>
    </message>
    <message>
        <source>Mute this source</source>
        <translation>Couper cette source</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Rétablir le son</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Couper le son</translation>
    </message>
    <message>
        <source>Muted</source>
        <translation>Coupé</translation>
    </message>
    <message>
        <source>Audio file</source>
        <translation>Fichier audio</translation>
    </message>
    <message>
        <source>12 dB lower while the microphone hears your voice.</source>
        <translation>12 dB plus bas quand le micro entend votre voix.</translation>
    </message>
    <message>
        <source>The microphone is muted: the music stays as it is.</source>
        <translation>Le micro est coupé : la musique reste telle quelle.</translation>
    </message>
</context>
<context>
    <name>RecordingMusicTrackView</name>
    <message>
        <source>Audio file</source>
        <translation>Fichier audio</translation>
    </message>
    <message>
        <source>Drop an audio file here to put it on the Audio track</source>
        <translation>Déposez un fichier audio ici pour le mettre sur la piste Audio</translation>
    </message>
    <message>
        <source>Drag to change where the audio starts</source>
        <translation>Faites glisser pour changer le début de l’audio</translation>
    </message>
    <message>
        <source>Drag to change where the audio ends</source>
        <translation>Faites glisser pour changer la fin de l’audio</translation>
    </message>
    <message>
        <source>Click for its settings, drag to move it</source>
        <translation>Cliquez pour ses réglages, faites glisser pour la déplacer</translation>
    </message>
    <message>
        <source>Audio track: </source>
        <translation>Piste audio : </translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Audio track</source>
        <translation>Piste audio</translation>
    </message>
    <message>
        <source>Audio track menu</source>
        <translation>Menu de la piste audio</translation>
    </message>
    <message>
        <source>Audio track settings</source>
        <translation>Réglages de la piste audio</translation>
    </message>
    <message>
        <source>Replace the audio file…</source>
        <translation>Remplacer le fichier audio…</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Couper le son</translation>
    </message>
    <message>
        <source>Delete track</source>
        <translation>Supprimer la piste</translation>
    </message>
</context>
<context>
    <name>RecordingTextHandles</name>
    <message>
        <source>Drag to resize the text</source>
        <translation>Faites glisser pour redimensionner le texte</translation>
    </message>
    <message>
        <source>Click to change this text</source>
        <translation>Cliquez pour modifier ce texte</translation>
    </message>
    <message>
        <source>A card&apos;s words stay in the middle of the frame</source>
        <translation>Les mots d’un carton restent au milieu de l’image</translation>
    </message>
    <message>
        <source>Drag to move the text</source>
        <translation>Faites glisser pour déplacer le texte</translation>
    </message>
</context>
<context>
    <name>RecordingTextPanel</name>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Back to the tabs</source>
        <translation>Revenir aux onglets</translation>
    </message>
    <message>
        <source>Delete this text</source>
        <translation>Supprimer ce texte</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Contenu</translation>
    </message>
    <message>
        <source>Return starts a new line. In a lower third, the first line is the name, the next one the role.</source>
        <translation>Entrée commence une nouvelle ligne. Dans un bandeau, la première ligne est le nom, la suivante la fonction.</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposition</translation>
    </message>
    <message>
        <source>The video stops on this moment while the card shows, then goes on.</source>
        <translation>La vidéo s’arrête sur cet instant tant que le carton s’affiche, puis reprend.</translation>
    </message>
    <message>
        <source>Card background</source>
        <translation>Fond du carton</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Line height</source>
        <translation>Interligne</translation>
    </message>
    <message>
        <source>Letter spacing</source>
        <translation>Espacement des lettres</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Alignement</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Remplissage</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>To</source>
        <translation>À</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Lines after the first</source>
        <translation>Lignes après la première</translation>
    </message>
    <message>
        <source>Same colour as the first line</source>
        <translation>Même couleur que la première ligne</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fond</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Flèche</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effets</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Outline colour</source>
        <translation>Couleur du contour</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Halo</translation>
    </message>
    <message>
        <source>Glow colour</source>
        <translation>Couleur du halo</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>Entrance</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sortie</translation>
    </message>
</context>
<context>
    <name>RecordingTextTrackView</name>
    <message>
        <source>Card</source>
        <translation>Carton</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Drag here to add a text, or</source>
        <translation>Faites glisser ici pour ajouter un texte, ou</translation>
    </message>
    <message>
        <source>Drag here to add a text</source>
        <translation>Faites glisser ici pour ajouter un texte</translation>
    </message>
    <message>
        <source>Drag to change the card&apos;s length</source>
        <translation>Faites glisser pour changer la durée du carton</translation>
    </message>
    <message>
        <source>Drag to change when the text starts</source>
        <translation>Faites glisser pour changer le début du texte</translation>
    </message>
    <message>
        <source>Drag to change when the text ends</source>
        <translation>Faites glisser pour changer la fin du texte</translation>
    </message>
    <message>
        <source>Card: %1</source>
        <translation>Carton : %1</translation>
    </message>
    <message>
        <source>Text: %1</source>
        <translation>Texte : %1</translation>
    </message>
</context>
<context>
    <name>RecordingTextTrackHeader</name>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Add a text at the playhead</source>
        <translation>Ajouter un texte à la tête de lecture</translation>
    </message>
    <message>
        <source>Text track</source>
        <translation>Piste de texte</translation>
    </message>
    <message>
        <source>Text track menu</source>
        <translation>Menu de la piste de texte</translation>
    </message>
    <message>
        <source>Add a full-screen card at the playhead</source>
        <translation>Ajouter un carton plein écran à la tête de lecture</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Delete track</source>
        <translation>Supprimer la piste</translation>
    </message>
</context>
<context>
    <name>RecordingTextMenu</name>
    <message>
        <source>Layout</source>
        <translation>Disposition</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Entrance</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>RecordingKeys</name>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Maj</translation>
    </message>
    <message>
        <source>Cmd</source>
        <translation>Cmd</translation>
    </message>
    <message>
        <source>Win</source>
        <translation>Win</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espace</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Suppr</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Retour arrière</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Échap</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Num Lock</source>
        <translation>Verr Num</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Inser</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>Page Up</source>
        <translation>Page préc.</translation>
    </message>
    <message>
        <source>Fwd Delete</source>
        <translation>Suppr. avant</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Page Down</source>
        <translation>Page suiv.</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>All keys</source>
        <translation>Toutes les touches</translation>
    </message>
    <message>
        <source>Shortcuts only</source>
        <translation>Raccourcis seulement</translation>
    </message>
</context>
<context>
    <name>RecordingFontPicker</name>
    <message>
        <source>%1 (not on this Mac)</source>
        <translation>%1 (absente de ce Mac)</translation>
    </message>
    <message>
        <source>%1 (not on this computer)</source>
        <translation>%1 (absente de cet ordinateur)</translation>
    </message>
</context>
<context>
    <name>RecordingKeysPanel</name>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>The keys you pressed while recording, shown on the video. They never leave this Mac.</source>
        <translation>Les touches pressées pendant l’enregistrement, montrées sur la vidéo. Elles ne quittent jamais ce Mac.</translation>
    </message>
    <message>
        <source>Shortcuts with ⌘, ⌃ or ⌥, and Return, Esc, Tab, the arrows and the function keys: what you type never shows.</source>
        <translation>Les raccourcis avec ⌘, ⌃ ou ⌥, et Retour, Échap, Tab, les flèches et les touches de fonction : ce que vous tapez ne s’affiche jamais.</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top middle</source>
        <translation>En haut au milieu</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom middle</source>
        <translation>En bas au milieu</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>Keys selected</source>
        <translation>Touches sélectionnées</translation>
    </message>
    <message>
        <source>Drag the group on the track to move it, its edges to change its timing.</source>
        <translation>Faites glisser le groupe sur la piste pour le déplacer, ses bords pour changer sa durée.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Touches</translation>
    </message>
    <message>
        <source>The keys you pressed while recording, shown on the video. They never leave this computer.</source>
        <translation>Les touches pressées pendant l’enregistrement, montrées sur la vidéo. Elles ne quittent jamais cet ordinateur.</translation>
    </message>
    <message>
        <source>Keys pressed within this time show together</source>
        <translation>Les touches pressées dans ce délai s’affichent ensemble</translation>
    </message>
    <message>
        <source>Show keys</source>
        <translation>Afficher les touches</translation>
    </message>
    <message>
        <source>Show keys again</source>
        <translation>Afficher les touches à nouveau</translation>
    </message>
    <message>
        <source>Making them again replaces what you changed on the track. Undo brings it back.</source>
        <translation>Les refaire remplace ce que vous avez changé sur la piste. Annuler le rétablit.</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Key caps</source>
        <translation>Touches</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>When a caption is in the way, the keys go above it (under it at the top).</source>
        <translation>Quand un sous-titre gêne, les touches passent au-dessus (en dessous en haut).</translation>
    </message>
    <message>
        <source>Fade and stay</source>
        <translation>Fondu et durée</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>Stay after the last key</source>
        <translation>Durée après la dernière touche</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Symboles</translation>
    </message>
    <message>
        <source>Modifier keys as symbols (⌘ ⌥ ⇧ ⌃)</source>
        <translation>Modificateurs en symboles (⌘ ⌥ ⇧ ⌃)</translation>
    </message>
    <message>
        <source>Special keys as symbols (↩ ⇥ ⎋ ←)</source>
        <translation>Spéciales en symboles (↩ ⇥ ⎋ ←)</translation>
    </message>
    <message>
        <source>Modifier keys as symbols</source>
        <translation>Modificateurs en symboles</translation>
    </message>
    <message>
        <source>Special keys as symbols (⇥ ⌫ ←)</source>
        <translation>Spéciales en symboles (⇥ ⌫ ←)</translation>
    </message>
    <message>
        <source>Cut out of the video</source>
        <translation>Coupé de la vidéo</translation>
    </message>
    <message>
        <source>Shortcuts with Ctrl, Alt or Win, and Enter, Esc, Tab, the arrows and the function keys: what you type never shows.</source>
        <translation>Les raccourcis avec Ctrl, Alt ou Win, et Entrée, Échap, Tab, les flèches et les touches de fonction : ce que vous tapez ne s’affiche jamais.</translation>
    </message>
    <message>
        <source>Every key, what you type too.</source>
        <translation>Toutes les touches, y compris ce que vous tapez.</translation>
    </message>
    <message>
        <source>No shortcut was pressed in this recording: All keys shows every key.</source>
        <translation>Aucun raccourci n’a été pressé dans cet enregistrement : Toutes les touches les montre toutes.</translation>
    </message>
    <message>
        <source>No key to show in this recording.</source>
        <translation>Aucune touche à montrer dans cet enregistrement.</translation>
    </message>
    <message>
        <source>Example: </source>
        <translation>Exemple : </translation>
    </message>
</context>
<context>
    <name>RecordingKeysRow</name>
    <message>
        <source>No shortcut to show here.</source>
        <translation>Aucun raccourci à montrer ici.</translation>
    </message>
    <message>
        <source>No key to show here.</source>
        <translation>Aucune touche à montrer ici.</translation>
    </message>
    <message>
        <source>Keys tab</source>
        <translation>Onglet Touches</translation>
    </message>
    <message>
        <source>Drag to change when the keys show</source>
        <translation>Faites glisser pour changer quand les touches apparaissent</translation>
    </message>
    <message>
        <source>Drag to change when the keys go</source>
        <translation>Faites glisser pour changer quand les touches disparaissent</translation>
    </message>
    <message>
        <source>Keys: %1</source>
        <translation>Touches : %1</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Touches</translation>
    </message>
    <message>
        <source>No keys on the video: make them in the Keys tab.</source>
        <translation>Aucune touche sur la vidéo : créez-les dans l’onglet Touches.</translation>
    </message>
    <message>
        <source>Keys track</source>
        <translation>Piste de touches</translation>
    </message>
</context>
<context>
    <name>RecordingKeysRowHeader</name>
    <message>
        <source>Keys</source>
        <translation>Touches</translation>
    </message>
    <message>
        <source>Keys track</source>
        <translation>Piste des touches</translation>
    </message>
    <message>
        <source>Keys track menu</source>
        <translation>Menu de la piste des touches</translation>
    </message>
    <message>
        <source>Show keys again</source>
        <translation>Afficher les touches à nouveau</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Delete track</source>
        <translation>Supprimer la piste</translation>
    </message>
</context>
<context>
    <name>RecordingCaptionEditor</name>
    <message>
        <source>Caption</source>
        <translation>Sous-titre</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Unselect the caption</source>
        <translation>Désélectionner le sous-titre</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Cut the caption in two at the playhead</source>
        <translation>Couper le sous-titre en deux à la tête de lecture</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Joindre</translation>
    </message>
    <message>
        <source>Join with the next caption</source>
        <translation>Joindre au sous-titre suivant</translation>
    </message>
    <message>
        <source>Delete this caption</source>
        <translation>Supprimer ce sous-titre</translation>
    </message>
</context>
<context>
    <name>RecordingCaptionHandles</name>
    <message>
        <source>Caption: </source>
        <translation>Sous-titre : </translation>
    </message>
    <message>
        <source>Click to fix this caption&apos;s words, drag to move the captions</source>
        <translation>Cliquez pour corriger les mots de ce sous-titre, faites glisser pour déplacer les sous-titres</translation>
    </message>
</context>
<context>
    <name>RecordingCaptionMenu</name>
    <message>
        <source>Split at the playhead</source>
        <translation>Couper à la tête de lecture</translation>
    </message>
    <message>
        <source>Join with the next</source>
        <translation>Joindre au suivant</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>RecordingCaptionTrackHeader</name>
    <message>
        <source>Captions</source>
        <translation>Sous-titres</translation>
    </message>
    <message>
        <source>Add a caption at the playhead</source>
        <translation>Ajouter un sous-titre à la tête de lecture</translation>
    </message>
    <message>
        <source>Captions track</source>
        <translation>Piste des sous-titres</translation>
    </message>
    <message>
        <source>Captions track menu</source>
        <translation>Menu de la piste des sous-titres</translation>
    </message>
    <message>
        <source>Create captions…</source>
        <translation>Créer des sous-titres…</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Delete track</source>
        <translation>Supprimer la piste</translation>
    </message>
</context>
<context>
    <name>RecordingCaptionTrackView</name>
    <message>
        <source>Drag here to add a caption, or</source>
        <translation>Faites glisser ici pour ajouter un sous-titre, ou</translation>
    </message>
    <message>
        <source>Create captions…</source>
        <translation>Créer des sous-titres…</translation>
    </message>
    <message>
        <source>Caption</source>
        <translation>Sous-titre</translation>
    </message>
    <message>
        <source>Drag to change when the caption starts</source>
        <translation>Faites glisser pour changer le début du sous-titre</translation>
    </message>
    <message>
        <source>Drag to change when the caption ends</source>
        <translation>Faites glisser pour changer la fin du sous-titre</translation>
    </message>
    <message>
        <source>Drag here to add a caption</source>
        <translation>Faites glisser ici pour ajouter un sous-titre</translation>
    </message>
    <message>
        <source>Caption: </source>
        <translation>Sous-titre : </translation>
    </message>
</context>
<context>
    <name>RecordingCaptionWordList</name>
    <message>
        <source>Click to put the playhead on this word</source>
        <translation>Cliquez pour placer la tête de lecture sur ce mot</translation>
    </message>
    <message>
        <source>Split before this word</source>
        <translation>Couper avant ce mot</translation>
    </message>
</context>
<context>
    <name>RecordingCaptionsPanel</name>
    <message>
        <source>Transcription</source>
        <translation>Transcription</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Spoken word</source>
        <translation>Mot prononcé</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Fade and sync</source>
        <translation>Fondu et synchro</translation>
    </message>
    <message>
        <source>Box behind the lines</source>
        <translation>Cadre derrière les lignes</translation>
    </message>
    <message>
        <source>Outline around the letters</source>
        <translation>Contour autour des lettres</translation>
    </message>
    <message>
        <source>Shadow around the letters</source>
        <translation>Ombre autour des lettres</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Uppercase</source>
        <translation>Majuscules</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Highlight the spoken word</source>
        <translation>Mettre en évidence le mot prononcé</translation>
    </message>
    <message>
        <source>Free: where you dragged them.</source>
        <translation>Libre : là où vous les avez déposés.</translation>
    </message>
    <message>
        <source>Or drag the captions on the preview.</source>
        <translation>Ou faites glisser les sous-titres sur l’aperçu.</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>Shift all</source>
        <translation>Tout décaler</translation>
    </message>
    <message>
        <source>Every caption a tenth of a second earlier</source>
        <translation>Chaque sous-titre un dixième de seconde plus tôt</translation>
    </message>
    <message>
        <source>Every caption a tenth of a second later</source>
        <translation>Chaque sous-titre un dixième de seconde plus tard</translation>
    </message>
    <message>
        <source>When the captions come a little before or after the voice.</source>
        <translation>Quand les sous-titres arrivent un peu avant ou après la voix.</translation>
    </message>
    <message>
        <source>%1 (not on this Mac)</source>
        <translation>%1 (absente de ce Mac)</translation>
    </message>
    <message>
        <source>%1 (not on this computer)</source>
        <translation>%1 (absente de cet ordinateur)</translation>
    </message>
</context>
<context>
    <name>RecordingImageFiles</name>
    <message>
        <source>This picture can&apos;t be used: choose a PNG, JPEG, HEIC or GIF file.</source>
        <translation>Cette image ne peut pas être utilisée : choisissez un fichier PNG, JPEG, HEIC ou GIF.</translation>
    </message>
</context>
<context>
    <name>RecordingImageOperations</name>
    <message>
        <source>There&apos;s no room for an image here.</source>
        <translation>Il n&apos;y a pas de place pour une image ici.</translation>
    </message>
    <message>
        <source>Choose a picture to add (PNG, JPEG, HEIC or GIF)</source>
        <translation>Choisissez une image à ajouter (PNG, JPEG, HEIC ou GIF)</translation>
    </message>
    <message>
        <source>Choose the picture to put in its place</source>
        <translation>Choisissez l’image à mettre à sa place</translation>
    </message>
</context>
<context>
    <name>RecordingImageHandles</name>
    <message>
        <source>Image: %1</source>
        <translation>Image : %1</translation>
    </message>
    <message>
        <source>Drag to resize the image</source>
        <translation>Faites glisser pour redimensionner l’image</translation>
    </message>
    <message>
        <source>Drag to move the image</source>
        <translation>Faites glisser pour déplacer l’image</translation>
    </message>
    <message>
        <source>Click to change this image</source>
        <translation>Cliquez pour modifier cette image</translation>
    </message>
</context>
<context>
    <name>RecordingImageMenu</name>
    <message>
        <source>Show for the whole video</source>
        <translation>Afficher pendant toute la vidéo</translation>
    </message>
    <message>
        <source>Replace…</source>
        <translation>Remplacer…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>RecordingImagePanel</name>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Back to the tabs</source>
        <translation>Revenir aux onglets</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Milieu</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top middle</source>
        <translation>En haut au milieu</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom middle</source>
        <translation>En bas au milieu</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>Middle left</source>
        <translation>Au milieu à gauche</translation>
    </message>
    <message>
        <source>Middle right</source>
        <translation>Au milieu à droite</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Replace…</source>
        <translation>Remplacer…</translation>
    </message>
    <message>
        <source>Choose another picture: its place, size and timing stay</source>
        <translation>Choisir une autre image : sa place, sa taille et son minutage restent</translation>
    </message>
    <message>
        <source>This picture&apos;s copy is missing from the project: nothing is drawn. Use Replace… to choose it again.</source>
        <translation>La copie de cette image manque dans le projet : rien n’est dessiné. Utilisez Remplacer… pour la choisir à nouveau.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Or drag it on the preview; its corners resize it.</source>
        <translation>Ou faites-la glisser sur l’aperçu ; ses coins la redimensionnent.</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apparence</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Keep ratio</source>
        <translation>Garder les proportions</translation>
    </message>
    <message>
        <source>On, its corners keep the picture&apos;s proportions; off, they stretch it</source>
        <translation>Activé, ses coins gardent les proportions de l’image ; désactivé, ils l’étirent</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Flip horizontally</source>
        <translation>Retourner horizontalement</translation>
    </message>
    <message>
        <source>Flip vertically</source>
        <translation>Retourner verticalement</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Minutage</translation>
    </message>
    <message>
        <source>Fade in</source>
        <translation>Fondu d’entrée</translation>
    </message>
    <message>
        <source>Fade out</source>
        <translation>Fondu de sortie</translation>
    </message>
    <message>
        <source>Show for the whole video</source>
        <translation>Afficher pendant toute la vidéo</translation>
    </message>
    <message>
        <source>From the start of the recording to its end: a logo all along</source>
        <translation>Du début à la fin de l’enregistrement : un logo tout du long</translation>
    </message>
    <message>
        <source>Delete this image</source>
        <translation>Supprimer cette image</translation>
    </message>
</context>
<context>
    <name>RecordingImageTrackHeader</name>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Add an image at the playhead</source>
        <translation>Ajouter une image à la tête de lecture</translation>
    </message>
    <message>
        <source>Image track</source>
        <translation>Piste d’images</translation>
    </message>
    <message>
        <source>Image track menu</source>
        <translation>Menu de la piste d’images</translation>
    </message>
    <message>
        <source>Add an image at the playhead…</source>
        <translation>Ajouter une image à la tête de lecture…</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Delete track</source>
        <translation>Supprimer la piste</translation>
    </message>
</context>
<context>
    <name>RecordingImageTrackView</name>
    <message>
        <source>Drag here or drop a picture, or</source>
        <translation>Faites glisser ici ou déposez une image, ou</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Image: %1</source>
        <translation>Image : %1</translation>
    </message>
    <message>
        <source>Drag to change when the image starts</source>
        <translation>Faites glisser pour changer le début de l’image</translation>
    </message>
    <message>
        <source>Drag to change when the image ends</source>
        <translation>Faites glisser pour changer la fin de l’image</translation>
    </message>
    <message>
        <source>Drag here to choose a picture for that time, or drop a picture file here</source>
        <translation>Faites glisser ici pour choisir une image pour ce moment, ou déposez un fichier image ici</translation>
    </message>
</context>
<context>
    <name>RecordingMasks</name>
    <message>
        <source>There&apos;s no room for a mask here.</source>
        <translation>Il n&apos;y a pas la place pour un masque ici.</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Pixelate</source>
        <translation>Pixellisation</translation>
    </message>
    <message>
        <source>Solid block</source>
        <translation>Bloc plein</translation>
    </message>
    <message>
        <source>Spotlight</source>
        <translation>Projecteur</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linéaire</translation>
    </message>
</context>
<context>
    <name>RecordingMaskMotion</name>
    <message>
        <source>Smooth</source>
        <translation>Douce</translation>
    </message>
</context>
<context>
    <name>RecordingScenes</name>
    <message>
        <source>Screen + camera</source>
        <translation>Écran + caméra</translation>
    </message>
    <message>
        <source>Screen only</source>
        <translation>Écran seul</translation>
    </message>
    <message>
        <source>Camera only</source>
        <translation>Caméra seule</translation>
    </message>
    <message>
        <source>Side by side</source>
        <translation>Côte à côte</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Coupe</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Fluide</translation>
    </message>
    <message>
        <source>There's no room for a scene here.</source>
        <translation>Il n’y a pas de place pour une scène ici.</translation>
    </message>
</context>
<context>
    <name>RecordingSceneEditor</name>
    <message>
        <source>Scene</source>
        <translation>Scène</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposition</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Delete this scene</source>
        <translation>Supprimer cette scène</translation>
    </message>
    <message>
        <source>The screen with the camera's bubble, as the Camera tab sets it.</source>
        <translation>L’écran avec la bulle de la caméra, comme l’onglet Caméra la règle.</translation>
    </message>
    <message>
        <source>The screen alone, without the camera.</source>
        <translation>L’écran seul, sans la caméra.</translation>
    </message>
    <message>
        <source>The camera fills the frame, inside the canvas's padding.</source>
        <translation>La caméra remplit l’image, dans la marge du canevas.</translation>
    </message>
    <message>
        <source>The screen and the camera next to each other (one above the other in a vertical format), the camera on its bubble's side.</source>
        <translation>L’écran et la caméra côte à côte (l’un au-dessus de l’autre dans un format vertical), la caméra du côté de sa bulle.</translation>
    </message>
    <message>
        <source>The layout changes at once, coming in and going back.</source>
        <translation>La disposition change d’un coup, à l’entrée comme au retour.</translation>
    </message>
    <message>
        <source>The pictures glide to their new places in 0.3 s, coming in and going back.</source>
        <translation>Les images glissent vers leur nouvelle place en 0,3 s, à l’entrée comme au retour.</translation>
    </message>
</context>
<context>
    <name>RecordingSceneTrackView</name>
    <message>
        <source>Drag here to add a scene, or</source>
        <translation>Faites glisser ici pour ajouter une scène, ou</translation>
    </message>
    <message>
        <source>Add one at the playhead</source>
        <translation>En ajouter une à la tête de lecture</translation>
    </message>
    <message>
        <source>Scene: %1, %2</source>
        <translation>Scène : %1, %2</translation>
    </message>
    <message>
        <source>Drag here to add a scene</source>
        <translation>Faites glisser ici pour ajouter une scène</translation>
    </message>
    <message>
        <source>Drag to change when the scene starts</source>
        <translation>Faites glisser pour changer le début de la scène</translation>
    </message>
    <message>
        <source>Drag to change when the scene ends</source>
        <translation>Faites glisser pour changer la fin de la scène</translation>
    </message>
</context>
<context>
    <name>RecordingSceneMenu</name>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>RecordingSceneTrackHeader</name>
    <message>
        <source>Scenes</source>
        <translation>Scènes</translation>
    </message>
    <message>
        <source>Add a scene at the playhead</source>
        <translation>Ajouter une scène à la tête de lecture</translation>
    </message>
    <message>
        <source>Scenes track</source>
        <translation>Piste des scènes</translation>
    </message>
    <message>
        <source>Scenes track menu</source>
        <translation>Menu de la piste des scènes</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Delete track</source>
        <translation>Supprimer la piste</translation>
    </message>
</context>
<context>
    <name>RecordingCameraHandle</name>
    <message>
        <source>Drag to move the camera</source>
        <translation>Faites glisser pour déplacer la caméra</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
</context>
<context>
    <name>RecordingCameraPanel</name>
    <message>
        <source>Show the camera</source>
        <translation>Afficher la caméra</translation>
    </message>
    <message>
        <source>Hidden outside the scenes that show it.</source>
        <translation>Masquée hors des scènes qui l&apos;affichent.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Drag the camera on the preview to move it; near a corner, it goes into it.</source>
        <translation>Faites glisser la caméra sur l&apos;aperçu pour la déplacer ; près d&apos;un coin, elle s&apos;y place.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forme</translation>
    </message>
    <message>
        <source>Corner radius</source>
        <translation>Rayon des coins</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordure</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Épaisseur</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Border colour</source>
        <translation>Couleur de la bordure</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Miroir</translation>
    </message>
    <message>
        <source>Left and right swapped, as in a mirror.</source>
        <translation>Gauche et droite inversées, comme dans un miroir.</translation>
    </message>
    <message>
        <source>Background effect</source>
        <translation>Effet d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Worked out on this computer: nothing leaves it.</source>
        <translation>Calculé sur cet ordinateur : rien n&apos;en sort.</translation>
    </message>
    <message>
        <source>Worked out on this Mac: nothing leaves it.</source>
        <translation>Calculé sur ce Mac : rien n&apos;en sort.</translation>
    </message>
    <message>
        <source>Shrink during zooms</source>
        <translation>Réduire pendant les zooms</translation>
    </message>
    <message>
        <source>While a zoom shows, the camera gets smaller, at the zoom&apos;s pace.</source>
        <translation>Pendant un zoom, la caméra rapetisse au rythme du zoom.</translation>
    </message>
</context>
<context>
    <name>RecordingZoom</name>
    <message>
        <source>There&apos;s no room for a zoom here.</source>
        <translation>Il n’y a pas de place pour un zoom ici.</translation>
    </message>
    <message>
        <source>Every click already has its zoom.</source>
        <translation>Chaque clic a déjà son zoom.</translation>
    </message>
    <message>
        <source>There are no clicks in this video.</source>
        <translation>Il n’y a aucun clic dans cette vidéo.</translation>
    </message>
    <message>
        <source>Follow the pointer</source>
        <translation>Suivre le pointeur</translation>
    </message>
    <message>
        <source>Fixed point</source>
        <translation>Point fixe</translation>
    </message>
</context>
<context>
    <name>RecordingZoomEditor</name>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Grossissement</translation>
    </message>
    <message>
        <source>Zoom on</source>
        <translation>Zoomer sur</translation>
    </message>
    <message>
        <source>Use this point for all zooms</source>
        <translation>Utiliser ce point pour tous les zooms</translation>
    </message>
    <message>
        <source>Smooth zoom in and out</source>
        <translation>Zoom avant et arrière progressifs</translation>
    </message>
    <message>
        <source>Delete this zoom</source>
        <translation>Supprimer ce zoom</translation>
    </message>
    <message>
        <source>Following the pointer needs it on its own track: an Editor recording with “Keep the pointer separate for editing” on.</source>
        <translation>Pour suivre le pointeur, il faut qu’il ait sa propre piste : un enregistrement Éditeur avec « Garder le pointeur à part pour le montage » activé.</translation>
    </message>
    <message>
        <source>Drag the frame on the preview to choose what it shows.</source>
        <translation>Faites glisser le cadre sur l’aperçu pour choisir ce qu’il montre.</translation>
    </message>
</context>
<context>
    <name>RecordingZoomFrameOverlay</name>
    <message>
        <source>Drag to choose what the zoom shows</source>
        <translation>Faites glisser pour choisir ce que montre le zoom</translation>
    </message>
</context>
<context>
    <name>RecordingZoomMenu</name>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Smooth zoom in and out</source>
        <translation>Zoom avant et arrière progressifs</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>RecordingZoomTrackHeader</name>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Add a zoom at the playhead</source>
        <translation>Ajouter un zoom à la tête de lecture</translation>
    </message>
    <message>
        <source>Zoom track</source>
        <translation>Piste de zoom</translation>
    </message>
    <message>
        <source>Zoom track menu</source>
        <translation>Menu de la piste de zoom</translation>
    </message>
    <message>
        <source>Find zooms</source>
        <translation>Trouver des zooms</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Delete track</source>
        <translation>Supprimer la piste</translation>
    </message>
</context>
<context>
    <name>RecordingZoomTrackView</name>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Zoom %1, %2</source>
        <translation>Zoom %1, %2</translation>
    </message>
    <message>
        <source>Drag here to add a zoom, or</source>
        <translation>Faites glisser ici pour ajouter un zoom, ou</translation>
    </message>
    <message>
        <source>Find zooms</source>
        <translation>Trouver des zooms</translation>
    </message>
    <message>
        <source>Zooms around the clicks</source>
        <translation>Des zooms autour des clics</translation>
    </message>
    <message>
        <source>This video has no pointer track: its clicks aren&apos;t known.</source>
        <translation>Cette vidéo n’a pas de piste de pointeur : ses clics ne sont pas connus.</translation>
    </message>
    <message>
        <source>Drag to change when the zoom starts</source>
        <translation>Faites glisser pour changer le début du zoom</translation>
    </message>
    <message>
        <source>Drag to change when the zoom ends</source>
        <translation>Faites glisser pour changer la fin du zoom</translation>
    </message>
    <message>
        <source>Drag here to add a zoom</source>
        <translation>Faites glisser ici pour ajouter un zoom</translation>
    </message>
</context>
<context>
    <name>RecordingMaskMenu</name>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>Mouvement</translation>
    </message>
    <message>
        <source>The mask moves</source>
        <translation>Le masque bouge</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forme</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Type</translation>
    </message>
</context>
<context>
    <name>RecordingMaskTrackHeader</name>
    <message>
        <source>Delete track</source>
        <translation>Supprimer la piste</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Masks track menu</source>
        <translation>Menu de la piste des masques</translation>
    </message>
    <message>
        <source>Masks track</source>
        <translation>Piste des masques</translation>
    </message>
    <message>
        <source>Add a mask at the playhead</source>
        <translation>Ajouter un masque à la tête de lecture</translation>
    </message>
    <message>
        <source>Masks</source>
        <translation>Masques</translation>
    </message>
</context>
<context>
    <name>RecordingMaskTrackView</name>
    <message>
        <source>Mask: %1</source>
        <translation>Masque : %1</translation>
    </message>
    <message>
        <source>Key point at %1</source>
        <translation>Point clé à %1</translation>
    </message>
    <message>
        <source>Drag to change when the mask ends</source>
        <translation>Faites glisser pour changer la fin du masque</translation>
    </message>
    <message>
        <source>Drag to change when the mask starts</source>
        <translation>Faites glisser pour changer le début du masque</translation>
    </message>
    <message>
        <source>Key point: click to put the playhead on it</source>
        <translation>Point clé : cliquez pour y placer la tête de lecture</translation>
    </message>
    <message>
        <source>Drag here to add a mask, or</source>
        <translation>Faites glisser ici pour ajouter un masque, ou</translation>
    </message>
    <message>
        <source>Drag here to add a mask</source>
        <translation>Faites glisser ici pour ajouter un masque</translation>
    </message>
</context>
<context>
    <name>RecordingMaskKeyRow</name>
    <message>
        <source>Put the playhead on a key point first</source>
        <translation>Placez d’abord la tête de lecture sur un point clé</translation>
    </message>
    <message>
        <source>Deletes the key point at the playhead</source>
        <translation>Supprime le point clé à la tête de lecture</translation>
    </message>
    <message>
        <source>%1 key points</source>
        <translation>%1 points clés</translation>
    </message>
    <message>
        <source>1 key point</source>
        <translation>1 point clé</translation>
    </message>
    <message>
        <source>Delete this key point</source>
        <translation>Supprimer ce point clé</translation>
    </message>
    <message>
        <source>Next key point</source>
        <translation>Point clé suivant</translation>
    </message>
    <message>
        <source>Previous key point</source>
        <translation>Point clé précédent</translation>
    </message>
</context>
<context>
    <name>RecordingMaskPanel</name>
    <message>
        <source>Delete this mask</source>
        <translation>Supprimer ce masque</translation>
    </message>
    <message>
        <source>The mask stays in the same place for its whole time. Turn this on to follow something that moves: each move or resize on the preview then adds a key point at the playhead.</source>
        <translation>Le masque reste au même endroit pendant toute sa durée. Activez ceci pour suivre quelque chose qui bouge : chaque déplacement ou redimensionnement sur l’aperçu ajoute alors un point clé à la tête de lecture.</translation>
    </message>
    <message>
        <source>Between key points</source>
        <translation>Entre les points clés</translation>
    </message>
    <message>
        <source>Move the playhead, then move or resize the mask on the preview: a key point is added there, and the mask goes from one key point to the next.</source>
        <translation>Déplacez la tête de lecture, puis déplacez ou redimensionnez le masque sur l’aperçu : un point clé y est ajouté, et le masque va d’un point clé au suivant.</translation>
    </message>
    <message>
        <source>The mask moves</source>
        <translation>Le masque bouge</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>Mouvement</translation>
    </message>
    <message>
        <source>Drag the mask on the preview to move it, its corners to resize it.</source>
        <translation>Faites glisser le masque sur l’aperçu pour le déplacer, ses coins pour le redimensionner.</translation>
    </message>
    <message>
        <source>The edges soften outside the shape: what is inside stays hidden.</source>
        <translation>Les bords s’adoucissent hors de la forme : ce qui est dedans reste caché.</translation>
    </message>
    <message>
        <source>The edges soften outside the shape: what is inside stays clear.</source>
        <translation>Les bords s’adoucissent hors de la forme : ce qui est dedans reste net.</translation>
    </message>
    <message>
        <source>Soft edges</source>
        <translation>Bords adoucis</translation>
    </message>
    <message>
        <source>Corner radius</source>
        <translation>Rayon des coins</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forme</translation>
    </message>
    <message>
        <source>Everything outside the shape is darker; the inside stays clear.</source>
        <translation>Tout ce qui est hors de la forme est plus sombre ; l’intérieur reste net.</translation>
    </message>
    <message>
        <source>Dim outside</source>
        <translation>Assombrir l’extérieur</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Block size</source>
        <translation>Taille des blocs</translation>
    </message>
    <message>
        <source>Strong enough by default that words under it can&apos;t be read.</source>
        <translation>Assez fort par défaut pour que les mots dessous soient illisibles.</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Back to the tabs</source>
        <translation>Retour aux onglets</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Masque</translation>
    </message>
</context>
<context>
    <name>RecordingMaskHandles</name>
    <message>
        <source>Mask: %1</source>
        <translation>Masque : %1</translation>
    </message>
    <message>
        <source>Click to change this mask</source>
        <translation>Cliquez pour modifier ce masque</translation>
    </message>
    <message>
        <source>Drag to move the mask</source>
        <translation>Faites glisser pour déplacer le masque</translation>
    </message>
    <message>
        <source>Drag to resize the mask</source>
        <translation>Faites glisser pour redimensionner le masque</translation>
    </message>
</context>
<context>
    <name>ToggleRow</name>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
</context>
<context>
    <name>RecordingProject</name>
    <message>
        <source>“tracks” hold no screen track</source>
        <translation>« tracks » ne contient aucune piste d’écran</translation>
    </message>
    <message>
        <source>“%1” is %2, not from 1 to %3</source>
        <translation>« %1 » vaut %2, et non une valeur de 1 à %3</translation>
    </message>
    <message>
        <source>“duration” is %1 s, not more than 0 and less than 10,000,000</source>
        <translation>« duration » vaut %1 s, et non plus de 0 et moins de 10 000 000</translation>
    </message>
</context>
<context>
    <name>RecordingProjectImport</name>
    <message>
        <source>The movie “%1” makes no project the editor opens: %2</source>
        <translation>Le film « %1 » ne donne aucun projet que l’éditeur puisse ouvrir : %2</translation>
    </message>
</context>
</TS>
