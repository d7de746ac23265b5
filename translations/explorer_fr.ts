<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>AppIconStyle</name>
    <message>
        <source>Tavelin</source>
        <translation>Tavelin</translation>
    </message>
    <message>
        <source>Windows yellow</source>
        <translation>Jaune Windows</translation>
    </message>
    <message>
        <source>My colour</source>
        <translation>Ma couleur</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Dégradé</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apparence</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Raccourcis clavier</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Start where I left off</source>
        <translation>Reprendre là où je m’étais arrêté</translation>
    </message>
    <message>
        <source>Show hidden files and folders</source>
        <translation>Afficher les fichiers et dossiers cachés</translation>
    </message>
    <message>
        <source>Folders first</source>
        <translation>Dossiers en premier</translation>
    </message>
    <message>
        <source>Calculate folder sizes</source>
        <translation>Calculer la taille des dossiers</translation>
    </message>
    <message>
        <source>Shows the total size of each folder in the Details view, computed in the background.</source>
        <translation>Affiche la taille totale de chaque dossier dans la vue Détails, calculée en arrière-plan.</translation>
    </message>
    <message>
        <source>Open ZIP, 7z and RAR files like folders</source>
        <translation>Ouvrir les fichiers ZIP, 7z et RAR comme des dossiers</translation>
    </message>
    <message>
        <source>Double-click shows what is inside without extracting it, like Windows. Off: double-click extracts it, like the Finder.</source>
        <translation>Un double-clic montre le contenu sans l’extraire, comme sous Windows. Désactivé : un double-clic l’extrait, comme le Finder.</translation>
    </message>
    <message>
        <source>Double-click shows what is inside without extracting it, like Windows. Off: double-click extracts it.</source>
        <translation>Un double-clic montre le contenu sans l’extraire, comme sous Windows. Désactivé : un double-clic l’extrait.</translation>
    </message>
    <message>
        <source>Backspace key (⌫)</source>
        <translation>Touche Retour arrière (⌫)</translation>
    </message>
    <message>
        <source>Forward delete (fn ⌫) always moves to the Trash, ⇧ fn ⌫ deletes permanently.</source>
        <translation>La suppression avant (fn ⌫) place toujours dans la Corbeille, ⇧ fn ⌫ supprime définitivement.</translation>
    </message>
    <message>
        <source>The Delete key always moves to the Trash, Shift+Delete deletes permanently.</source>
        <translation>La touche Suppr place toujours dans la Corbeille, Maj+Suppr supprime définitivement.</translation>
    </message>
</context>
<context>
    <name>AppearanceSettings</name>
    <message>
        <source>Accent colour</source>
        <translation>Couleur d’accentuation</translation>
    </message>
    <message>
        <source>Windows-style yellow folder icons</source>
        <translation>Icônes de dossier jaunes façon Windows</translation>
    </message>
    <message>
        <source>App icon</source>
        <translation>Icône de l’app</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Second colour</source>
        <translation>Seconde couleur</translation>
    </message>
    <message>
        <source>The background of Tavelin Explorer&apos;s icon in the taskbar, the Dock and the Finder. Windows yellow, like folders on a Windows PC.</source>
        <translation>Le fond de l’icône de Tavelin Explorer dans la barre des tâches, le Dock et le Finder. Jaune Windows, comme les dossiers sur un PC Windows.</translation>
    </message>
    <message>
        <source>The background of Tavelin Explorer&apos;s icon in the taskbar. Windows yellow, like folders on a Windows PC.</source>
        <translation>Le fond de l’icône de Tavelin Explorer dans la barre des tâches. Jaune Windows, comme les dossiers sur un PC Windows.</translation>
    </message>
    <message>
        <source>Default view</source>
        <translation>Présentation par défaut</translation>
    </message>
    <message>
        <source>Views are saved per folder.</source>
        <translation>Les présentations sont enregistrées par dossier.</translation>
    </message>
    <message>
        <source>Icon size: %1 px</source>
        <translation>Taille des icônes : %1 px</translation>
    </message>
    <message>
        <source>Thumbnails for images, videos and PDFs (icon view)</source>
        <translation>Vignettes des images, vidéos et PDF (vue Icônes)</translation>
    </message>
    <message>
        <source>Navigation pane</source>
        <translation>Volet de navigation</translation>
    </message>
    <message>
        <source>Details pane</source>
        <translation>Volet des détails</translation>
    </message>
</context>
<context>
    <name>CommandBar</name>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Cut (Ctrl+X)</source>
        <translation>Couper (Ctrl+X)</translation>
    </message>
    <message>
        <source>Copy (Ctrl+C)</source>
        <translation>Copier (Ctrl+C)</translation>
    </message>
    <message>
        <source>Paste (Ctrl+V)</source>
        <translation>Coller (Ctrl+V)</translation>
    </message>
    <message>
        <source>Rename (F2)</source>
        <translation>Renommer (F2)</translation>
    </message>
    <message>
        <source>Delete (Del)</source>
        <translation>Supprimer (Suppr)</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Refresh (F5)</source>
        <translation>Actualiser (F5)</translation>
    </message>
    <message>
        <source>Folder Sync (Ctrl+Alt+S)</source>
        <translation>Synchroniser des dossiers (Ctrl+Alt+S)</translation>
    </message>
    <message>
        <source>Folder Snapshots</source>
        <translation>Instantanés de dossiers</translation>
    </message>
    <message>
        <source>Disk Usage (Ctrl+Alt+U)</source>
        <translation>Utilisation du disque (Ctrl+Alt+U)</translation>
    </message>
    <message>
        <source>Compare Folders</source>
        <translation>Comparer des dossiers</translation>
    </message>
    <message>
        <source>See more</source>
        <translation>Plus d’options</translation>
    </message>
    <message>
        <source>Transfers bar</source>
        <translation>Barre des transferts</translation>
    </message>
    <message>
        <source>Navigation pane</source>
        <translation>Volet de navigation</translation>
    </message>
    <message>
        <source>Dual pane (Ctrl+Alt+D)</source>
        <translation>Double volet (Ctrl+Alt+D)</translation>
    </message>
    <message>
        <source>Details pane (Ctrl+Alt+P)</source>
        <translation>Volet des détails (Ctrl+Alt+P)</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Extraire</translation>
    </message>
    <message>
        <source>Extract all</source>
        <translation>Tout extraire</translation>
    </message>
    <message>
        <source>Extract %1 next to the archive</source>
        <extracomment>%1 is what is extracted: the selected items, everything, or a folder's contents.</extracomment>
        <translation>Extraire %1 à côté de l’archive</translation>
    </message>
    <message>
        <source>the selected items</source>
        <translation>les éléments sélectionnés</translation>
    </message>
    <message>
        <source>everything</source>
        <translation>tout</translation>
    </message>
    <message>
        <source>Extract the selected archive here</source>
        <translation>Extraire ici l’archive sélectionnée</translation>
    </message>
    <message>
        <source>Compress to ZIP File</source>
        <translation>Compresser en fichier ZIP</translation>
    </message>
    <message>
        <source>Extract Here</source>
        <translation>Extraire ici</translation>
    </message>
    <message>
        <source>Batch Rename…</source>
        <translation>Renommer par lot…</translation>
    </message>
    <message>
        <source>Check File Fingerprints…</source>
        <translation>Vérifier les empreintes des fichiers…</translation>
    </message>
    <message>
        <source>Create Shortcut</source>
        <translation>Créer un raccourci</translation>
    </message>
    <message>
        <source>Copy as Path</source>
        <translation>Copier le chemin</translation>
    </message>
    <message>
        <source>Open in Terminal</source>
        <translation>Ouvrir dans le Terminal</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Unpin from Quick Access</source>
        <translation>Retirer de l’accès rapide</translation>
    </message>
    <message>
        <source>Pin to Quick Access</source>
        <translation>Épingler dans l’accès rapide</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>Ne rien sélectionner</translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation>Inverser la sélection</translation>
    </message>
    <message>
        <source>the contents of “%1”</source>
        <translation>le contenu de « %1 »</translation>
    </message>
</context>
<context>
    <name>DetailsPane</name>
    <message>
        <source>Select a file to preview it.</source>
        <translation>Sélectionnez un fichier pour le prévisualiser.</translation>
    </message>
    <message>
        <source>%1 items selected</source>
        <translation>%1 éléments sélectionnés</translation>
    </message>
</context>
<context>
    <name>TabChip</name>
    <message>
        <source>Close tab (Ctrl+W)</source>
        <translation>Fermer l’onglet (Ctrl+W)</translation>
    </message>
    <message>
        <source>New Tab</source>
        <translation>Nouvel onglet</translation>
    </message>
    <message>
        <source>Duplicate Tab</source>
        <translation>Dupliquer l’onglet</translation>
    </message>
    <message>
        <source>Close Tab</source>
        <translation>Fermer l’onglet</translation>
    </message>
    <message>
        <source>Close Other Tabs</source>
        <translation>Fermer les autres onglets</translation>
    </message>
</context>
<context>
    <name>TitleTabStrip</name>
    <message>
        <source>New tab (Ctrl+T)</source>
        <translation>Nouvel onglet (Ctrl+T)</translation>
    </message>
</context>
<context>
    <name>FileOps</name>
    <message>
        <source>“%1” cannot go into a 7z archive: its name is not text, and 7z keeps names as text only. Compress it as ZIP or TAR.GZ instead.</source>
        <translation>« %1 » ne peut pas entrer dans une archive 7z : son nom n’est pas du texte, et le 7z ne garde que des noms en texte. Compressez-le plutôt en ZIP ou en TAR.GZ.</translation>
    </message>
    <message>
        <source>Could not read the archive.</source>
        <translation>Impossible de lire l’archive.</translation>
    </message>
    <message>
        <source>“%1” is password-protected. Tavelin Explorer cannot open protected archives yet.</source>
        <translation>« %1 » est protégé par un mot de passe. Tavelin Explorer ne peut pas encore ouvrir les archives protégées.</translation>
    </message>
    <message>
        <source>“%1” could not be read. %2</source>
        <translation>« %1 » n’a pas pu être lu. %2</translation>
    </message>
    <message>
        <source>“%1” is password-protected. Tavelin Explorer cannot extract protected files yet.</source>
        <translation>« %1 » est protégé par un mot de passe. Tavelin Explorer ne peut pas encore extraire les fichiers protégés.</translation>
    </message>
    <message>
        <source>There is not enough space to extract “%1”: %2 needed, %3 free.</source>
        <translation>Il n’y a pas assez d’espace pour extraire « %1 » : %2 nécessaires, %3 libres.</translation>
    </message>
    <message>
        <source>“%1” was not found in this archive.</source>
        <translation>« %1 » est introuvable dans cette archive.</translation>
    </message>
    <message>
        <source>File folder</source>
        <translation>Dossier de fichiers</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Could not create “%1”: %2</source>
        <translation>Impossible de créer « %1 » : %2</translation>
    </message>
    <message>
        <source>Invalid file name.</source>
        <translation>Nom de fichier non valide.</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Annulé.</translation>
    </message>
    <message>
        <source>Could not copy “%1”: %2.</source>
        <translation>Impossible de copier « %1 » : %2.</translation>
    </message>
    <message>
        <source>Cannot move or copy “%1” into itself.</source>
        <translation>Impossible de déplacer ou de copier « %1 » dans lui-même.</translation>
    </message>
    <message>
        <source>%1 failed (code %2). %3</source>
        <translation>Échec de %1 (code %2). %3</translation>
    </message>
    <message>
        <source>Select files to compress first.</source>
        <translation>Sélectionnez d’abord les fichiers à compresser.</translation>
    </message>
    <message>
        <source>Invalid name.</source>
        <translation>Nom non valide.</translation>
    </message>
    <message>
        <source>“%1” already exists.</source>
        <translation>« %1 » existe déjà.</translation>
    </message>
    <message>
        <source>“%1” could not be read: %2</source>
        <translation>Impossible de lire « %1 » : %2</translation>
    </message>
    <message>
        <source>“%1” changed while it was being read.</source>
        <translation>« %1 » a changé pendant sa lecture.</translation>
    </message>
    <message>
        <source>“%1” could not be read. It is damaged: reading it never comes to an end.</source>
        <translation>« %1 » n’a pas pu être lu. Il est endommagé : sa lecture ne s’achève jamais.</translation>
    </message>
    <message>
        <source>It is damaged, or made in a way this explorer does not read.</source>
        <translation>Il est endommagé, ou fait d’une manière que cet explorateur ne lit pas.</translation>
    </message>
    <message>
        <source>Its data is damaged.</source>
        <translation>Ses données sont endommagées.</translation>
    </message>
    <message>
        <source>“%1” in “%2” could not be read. %3</source>
        <translation>« %1 » dans « %2 » n’a pas pu être lu. %3</translation>
    </message>
    <message>
        <source>“%1” could not be read. It holds more than %2 entries, more than this explorer opens.</source>
        <translation>« %1 » n’a pas pu être lu. Il contient plus de %2 éléments, plus que cet explorateur n’en ouvre.</translation>
    </message>
    <message>
        <source>“%1” could not be read. Its entries claim more than %2, more than any disk holds.</source>
        <translation>« %1 » n’a pas pu être lu. Ses éléments annoncent plus de %2, plus qu’aucun disque ne peut contenir.</translation>
    </message>
    <message>
        <source>“%1” could not be read. Its entries&apos; names take more than %2, more than this explorer keeps.</source>
        <translation>« %1 » n’a pas pu être lu. Les noms de ses éléments occupent plus de %2, plus que cet explorateur n’en garde.</translation>
    </message>
    <message>
        <source>“%1” could not be extracted. %2</source>
        <translation>« %1 » n’a pas pu être extrait. %2</translation>
    </message>
    <message>
        <source>1 item was not extracted because it would have been written outside the folder.</source>
        <translation>1 élément n’a pas été extrait, car il aurait été écrit en dehors du dossier.</translation>
    </message>
    <message>
        <source>%1 items were not extracted because they would have been written outside the folder.</source>
        <translation>%1 éléments n’ont pas été extraits, car ils auraient été écrits en dehors du dossier.</translation>
    </message>
    <message>
        <source>%1 was not extracted because its link leads to no file of the archive.</source>
        <translation>%1 n’a pas été extrait, car son lien ne mène à aucun fichier de l’archive.</translation>
    </message>
    <message>
        <source>%1 items were not extracted because their links lead to no file of the archive: %2.</source>
        <translation>%1 éléments n’ont pas été extraits, car leurs liens ne mènent à aucun fichier de l’archive : %2.</translation>
    </message>
    <message>
        <source>Two different entries of the archive read %1; only the last one was extracted.</source>
        <translation>Deux éléments différents de l’archive se lisent %1 ; seul le dernier a été extrait.</translation>
    </message>
    <message>
        <source>“%1” could not be extracted: the file it is linked to, “%2”, is missing from “%3”.</source>
        <translation>« %1 » n’a pas pu être extrait : le fichier auquel il est lié, « %2 », manque dans « %3 ».</translation>
    </message>
    <message>
        <source>“%1” in “%2” is damaged: it holds more data than its size says (%3 bytes).</source>
        <translation>« %1 » dans « %2 » est endommagé : il contient plus de données que sa taille ne l’indique (%3 octets).</translation>
    </message>
    <message>
        <source>“%1” in “%2” is incomplete: the archive gives %3 of its %4 bytes.</source>
        <translation>« %1 » dans « %2 » est incomplet : l’archive n’en donne que %3 octets sur %4.</translation>
    </message>
</context>
<context>
    <name>SnapshotStore</name>
    <message>
        <source>Choose where to save snapshots outside the folder you are backing up.</source>
        <translation>Choisissez un emplacement d’enregistrement des instantanés en dehors du dossier que vous sauvegardez.</translation>
    </message>
</context>
<context>
    <name>TransferQueue</name>
    <message>
        <source>There is not enough space on “%1”: %2 needed, %3 free.</source>
        <translation>Il n’y a pas assez d’espace sur « %1 » : %2 nécessaires, %3 libres.</translation>
    </message>
</context>
<context>
    <name>FileUndo</name>
    <message>
        <source>Cannot undo: “%1” has been moved or deleted since.</source>
        <translation>Impossible d’annuler : « %1 » a été déplacé ou supprimé depuis.</translation>
    </message>
    <message>
        <source>Cannot undo: “%1” already exists in %2.</source>
        <translation>Impossible d’annuler : « %1 » existe déjà dans %2.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Create Shortcut</source>
        <translation>Créer un raccourci</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>New File</source>
        <translation>Nouveau fichier</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Compresser</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Extraire</translation>
    </message>
</context>
<context>
    <name>BatchRename</name>
    <message>
        <source>Rename 1 item</source>
        <translation>Renommer 1 élément</translation>
    </message>
    <message>
        <source>Rename %1 items</source>
        <translation>Renommer %1 éléments</translation>
    </message>
    <message>
        <source>Several items would end up with the same name.</source>
        <translation>Plusieurs éléments finiraient par porter le même nom.</translation>
    </message>
    <message>
        <source>A name cannot contain “/” or be “.” or “..”.</source>
        <translation>Un nom ne peut pas contenir « / » ni être « . » ou « .. ».</translation>
    </message>
    <message>
        <source>“%1” already exists in this folder.</source>
        <translation>« %1 » existe déjà dans ce dossier.</translation>
    </message>
    <message>
        <source>Batch Rename</source>
        <translation>Renommage par lot</translation>
    </message>
    <message>
        <source>Some files could not be renamed: %1</source>
        <translation>Certains fichiers n’ont pas pu être renommés : %1</translation>
    </message>
    <message>
        <source>Some items could not get their names back; Undo can still give them back.</source>
        <translation>Certains éléments n’ont pas pu reprendre leur nom ; Annuler peut encore le leur rendre.</translation>
    </message>
</context>
<context>
    <name>ByteCount</name>
    <message>
        <source>Zero KB</source>
        <translation>Zéro Ko</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 octet</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 Ko</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 Go</translation>
    </message>
    <message>
        <source>%1 TB</source>
        <translation>%1 To</translation>
    </message>
    <message>
        <source>%1 PB</source>
        <translation>%1 Po</translation>
    </message>
</context>
<context>
    <name>PaneState</name>
    <message>
        <source>Recents</source>
        <translation>Récents</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Ordinateur</translation>
    </message>
    <message>
        <source>This folder&apos;s permissions don&apos;t let you open it.</source>
        <translation>Les autorisations de ce dossier ne vous permettent pas de l’ouvrir.</translation>
    </message>
</context>
<context>
    <name>ViewChoice</name>
    <message>
        <source>Extra large icons</source>
        <translation>Très grandes icônes</translation>
    </message>
    <message>
        <source>Large icons</source>
        <translation>Grandes icônes</translation>
    </message>
    <message>
        <source>Medium icons</source>
        <translation>Icônes moyennes</translation>
    </message>
    <message>
        <source>Small icons</source>
        <translation>Petites icônes</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Tiles</source>
        <translation>Mosaïques</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Contenu</translation>
    </message>
</context>
<context>
    <name>OpenWithMenu</name>
    <message>
        <source>Open With</source>
        <translation>Ouvrir avec</translation>
    </message>
</context>
<context>
    <name>TagsMenu</name>
    <message>
        <source>Tags</source>
        <translation>Tags</translation>
    </message>
</context>
<context>
    <name>SendToMenu</name>
    <message>
        <source>Send To</source>
        <translation>Envoyer vers</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Bureau</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Téléchargements</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>Mail</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
</context>
<context>
    <name>NewMenuItems</name>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>%1 (.%2)</source>
        <translation>%1 (.%2)</translation>
    </message>
    <message>
        <source>Other…</source>
        <translation>Autre…</translation>
    </message>
</context>
<context>
    <name>SortMenuItems</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date de modification</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Croissant</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Décroissant</translation>
    </message>
    <message>
        <source>Folders First</source>
        <translation>Dossiers en premier</translation>
    </message>
</context>
<context>
    <name>ViewMenuItems</name>
    <message>
        <source>Navigation pane</source>
        <translation>Volet de navigation</translation>
    </message>
    <message>
        <source>Details pane</source>
        <translation>Volet des détails</translation>
    </message>
    <message>
        <source>Dual pane</source>
        <translation>Double volet</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Hidden items</source>
        <translation>Éléments masqués</translation>
    </message>
    <message>
        <source>Thumbnails (pictures, videos, PDFs)</source>
        <translation>Miniatures (images, vidéos, PDF)</translation>
    </message>
    <message>
        <source>Folder sizes in Details</source>
        <translation>Taille des dossiers dans Détails</translation>
    </message>
    <message>
        <source>Windows-style yellow folders</source>
        <translation>Dossiers jaunes façon Windows</translation>
    </message>
</context>
<context>
    <name>ColumnsMenu</name>
    <message>
        <source>Columns</source>
        <translation>Colonnes</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date de modification</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Date Taken</source>
        <translation>Date de prise de vue</translation>
    </message>
</context>
<context>
    <name>FileContextMenu</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Open Enclosing Folder</source>
        <translation>Ouvrir le dossier parent</translation>
    </message>
    <message>
        <source>Open in New Tab</source>
        <translation>Ouvrir dans un nouvel onglet</translation>
    </message>
    <message>
        <source>Quick Look</source>
        <translation>Coup d’œil</translation>
    </message>
    <message>
        <source>Add to File Basket</source>
        <translation>Ajouter au panier de fichiers</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Compare Both Panes</source>
        <translation>Comparer les deux volets</translation>
    </message>
    <message>
        <source>Unpin from Quick Access</source>
        <translation>Retirer de l’accès rapide</translation>
    </message>
    <message>
        <source>Pin to Quick Access</source>
        <translation>Épingler à l’accès rapide</translation>
    </message>
    <message>
        <source>Extract to “%1”</source>
        <translation>Extraire dans « %1 »</translation>
    </message>
    <message>
        <source>Extract Here</source>
        <translation>Extraire ici</translation>
    </message>
    <message>
        <source>Open in Terminal</source>
        <translation>Ouvrir dans le Terminal</translation>
    </message>
    <message>
        <source>Copy to Other Pane</source>
        <translation>Copier dans l’autre volet</translation>
    </message>
    <message>
        <source>Move to Other Pane</source>
        <translation>Déplacer dans l’autre volet</translation>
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
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Batch Rename…</source>
        <translation>Renommer par lot…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Delete Permanently…</source>
        <translation>Supprimer définitivement…</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Create Shortcut</source>
        <translation>Créer un raccourci</translation>
    </message>
    <message>
        <source>Copy as Path</source>
        <translation>Copier en tant que chemin</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
    <message>
        <source>Get Checksum…</source>
        <translation>Calculer la somme de contrôle…</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Compresser</translation>
    </message>
    <message>
        <source>ZIP File (works everywhere)</source>
        <translation>Fichier ZIP (lisible partout)</translation>
    </message>
    <message>
        <source>7z File (smaller)</source>
        <translation>Fichier 7z (plus petit)</translation>
    </message>
    <message>
        <source>TAR.GZ File</source>
        <translation>Fichier TAR.GZ</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Présentation</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Trier par</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Copier le chemin</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>%1 free of %2</source>
        <translation>%1 libres sur %2</translation>
    </message>
</context>
<context>
    <name>FolderMirror</name>
    <message>
        <source>Choose two existing folders.</source>
        <translation>Choisissez deux dossiers existants.</translation>
    </message>
    <message>
        <source>You picked the same folder twice.</source>
        <translation>Vous avez choisi deux fois le même dossier.</translation>
    </message>
    <message>
        <source>These folders overlap (one is inside the other), so they cannot be synced.</source>
        <translation>Ces dossiers se chevauchent (l’un est dans l’autre) : ils ne peuvent pas être synchronisés.</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Annulé.</translation>
    </message>
</context>
<context>
    <name>FolderSyncModel</name>
    <message>
        <source>Sync cancelled.</source>
        <translation>Synchronisation annulée.</translation>
    </message>
    <message>
        <source>Sync complete: 1 action.</source>
        <translation>Synchronisation terminée : 1 action.</translation>
    </message>
    <message>
        <source>Sync complete: %1 actions.</source>
        <translation>Synchronisation terminée : %1 actions.</translation>
    </message>
    <message>
        <source>%1 action(s) done, %2 failed:</source>
        <translation>%1 action(s) effectuée(s), %2 en échec :</translation>
    </message>
    <message>
        <source>%1 unreadable place(s) left as they were:</source>
        <translation>%1 emplacement(s) illisible(s) laissé(s) tel(s) quel(s) :</translation>
    </message>
</context>
<context>
    <name>WindowState</name>
    <message>
        <source>Not finished: the explorer ended before it was done</source>
        <translation>Non terminé : l’explorateur s’est fermé avant la fin</translation>
    </message>
    <message>
        <source>The explorer ended before this transfer was finished; what it had not copied or moved yet is not there:
%1</source>
        <translation>L’explorateur s’est fermé avant la fin de ce transfert ; ce qu’il n’avait pas encore copié ou déplacé n’y est pas :
%1</translation>
    </message>
    <message>
        <source>The explorer ended before these transfers were finished; what they had not copied or moved yet is not there:
%1</source>
        <translation>L’explorateur s’est fermé avant la fin de ces transferts ; ce qu’ils n’avaient pas encore copié ou déplacé n’y est pas :
%1</translation>
    </message>
    <message>
        <source>Extracting “%1”…</source>
        <translation>Extraction de « %1 »…</translation>
    </message>
    <message>
        <source>Extracting %1 items…</source>
        <translation>Extraction de %1 éléments…</translation>
    </message>
    <message>
        <source>Archives are read-only. Use Extract to get the files out first.</source>
        <translation>Les archives sont en lecture seule. Utilisez d’abord Extraire pour en sortir les fichiers.</translation>
    </message>
    <message>
        <source>Moving “%1” to %2</source>
        <translation>Déplacement de « %1 » vers %2</translation>
    </message>
    <message>
        <source>Copying “%1” to %2</source>
        <translation>Copie de « %1 » vers %2</translation>
    </message>
    <message>
        <source>Moving %1 items to %2</source>
        <translation>Déplacement de %1 éléments vers %2</translation>
    </message>
    <message>
        <source>Copying %1 items to %2</source>
        <translation>Copie de %1 éléments vers %2</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Undoing %1…</source>
        <translation>Annulation : %1…</translation>
    </message>
    <message>
        <source>Redoing %1…</source>
        <translation>Rétablissement : %1…</translation>
    </message>
    <message>
        <source>“%1” could not be moved to the Trash: %2</source>
        <translation>Impossible de placer « %1 » dans la corbeille : %2</translation>
    </message>
    <message numerus="yes">
        <source>Duplicating %n item(s)</source>
        <translation>
            <numerusform>Duplication de %n élément</numerusform>
            <numerusform>Duplication de %n éléments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Deleting %n item(s)</source>
        <translation>
            <numerusform>Suppression de %n élément</numerusform>
            <numerusform>Suppression de %n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>This way of sharing is not available on this Mac.</source>
        <translation>Ce mode de partage n’est pas disponible sur cet ordinateur.</translation>
    </message>
    <message>
        <source>This way of sharing is not available on this computer.</source>
        <translation>Ce mode de partage n’est pas disponible sur cet ordinateur.</translation>
    </message>
    <message>
        <source>New File.txt</source>
        <translation>Nouveau fichier.txt</translation>
    </message>
    <message numerus="yes">
        <source>Compressing %n item(s)</source>
        <translation>
            <numerusform>Compression de %n élément</numerusform>
            <numerusform>Compression de %n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>Extracting “%1” to %2</source>
        <translation>Extraction de « %1 » vers %2</translation>
    </message>
    <message>
        <source>Extracting %1 items to %2</source>
        <translation>Extraction de %1 éléments vers %2</translation>
    </message>
    <message>
        <source>Extracting %1 archive(s)</source>
        <translation>Extraction de %1 archive(s)</translation>
    </message>
    <message>
        <source>File Basket</source>
        <translation>Panier de fichiers</translation>
    </message>
    <message>
        <source>Extracting the contents of “%1” to %2</source>
        <translation>Extraction du contenu de « %1 » vers %2</translation>
    </message>
    <message>
        <source>“%1” could not be opened: %2.</source>
        <translation>« %1 » n’a pas pu être ouvert : %2.</translation>
    </message>
    <message>
        <source>No program on this computer is set to open “%1”.</source>
        <translation>Aucun programme de cet ordinateur n’est choisi pour ouvrir « %1 ».</translation>
    </message>
</context>
<context>
    <name>AddressRow</name>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>Précédent (Alt+Gauche)</translation>
    </message>
    <message>
        <source>Forward (Alt+Right)</source>
        <translation>Suivant (Alt+Droite)</translation>
    </message>
    <message>
        <source>Up to parent folder (Alt+Up)</source>
        <translation>Dossier parent (Alt+Haut)</translation>
    </message>
    <message>
        <source>Refresh (F5)</source>
        <translation>Actualiser (F5)</translation>
    </message>
</context>
<context>
    <name>FileGridView</name>
    <message>
        <source>Date modified: </source>
        <translation>Date de modification : </translation>
    </message>
    <message>
        <source>Size: </source>
        <translation>Taille : </translation>
    </message>
</context>
<context>
    <name>FileListView</name>
    <message>
        <source>%1 at %2</source>
        <translation>%1 à %2</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date de modification</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Date Taken</source>
        <translation>Date de prise de vue</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Available on this Mac</source>
        <translation>Disponible sur ce Mac</translation>
    </message>
    <message>
        <source>Available on this computer</source>
        <translation>Disponible sur cet ordinateur</translation>
    </message>
    <message>
        <source>Available online only</source>
        <translation>Disponible en ligne uniquement</translation>
    </message>
    <message>
        <source>Syncing</source>
        <translation>Synchronisation</translation>
    </message>
    <message>
        <source>Not synced</source>
        <translation>Non synchronisé</translation>
    </message>
</context>
<context>
    <name>IconSizeSlider</name>
    <message>
        <source>Smaller icons (Ctrl+-)</source>
        <translation>Icônes plus petites (Ctrl+-)</translation>
    </message>
    <message>
        <source>Bigger icons (Ctrl++)</source>
        <translation>Icônes plus grandes (Ctrl++)</translation>
    </message>
    <message>
        <source>Icon size: %1 px</source>
        <translation>Taille des icônes : %1 px</translation>
    </message>
</context>
<context>
    <name>PaneView</name>
    <message>
        <source>Access denied</source>
        <translation>Accès refusé</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Recherche…</translation>
    </message>
    <message>
        <source>No Results for “%1”</source>
        <translation>Aucun résultat pour « %1 »</translation>
    </message>
    <message>
        <source>Check the spelling or try a new search.</source>
        <translation>Vérifiez l’orthographe ou lancez une nouvelle recherche.</translation>
    </message>
    <message>
        <source>This folder is empty.</source>
        <translation>Ce dossier est vide.</translation>
    </message>
</context>
<context>
    <name>PathBar</name>
    <message>
        <source>Click an empty area (or press Ctrl+L) to type a path</source>
        <translation>Cliquez sur une zone vide (ou appuyez sur Ctrl+L) pour saisir un chemin</translation>
    </message>
    <message>
        <source>Recents</source>
        <translation>Récents</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>There is no file or folder at “%1”.</source>
        <translation>Il n’y a ni fichier ni dossier à « %1 ».</translation>
    </message>
</context>
<context>
    <name>SearchField</name>
    <message>
        <source>Include subfolders (use * and ? as wildcards)</source>
        <translation>Inclure les sous-dossiers (* et ? comme jokers)</translation>
    </message>
    <message>
        <source>Search inside files too, in all subfolders</source>
        <translation>Chercher aussi dans le contenu des fichiers, dans tous les sous-dossiers</translation>
    </message>
    <message>
        <source>Search file contents</source>
        <translation>Chercher dans le contenu des fichiers</translation>
    </message>
    <message>
        <source>Search Recents</source>
        <translation>Rechercher dans Récents</translation>
    </message>
    <message>
        <source>Search names and contents</source>
        <translation>Rechercher noms et contenus</translation>
    </message>
    <message>
        <source>Search %1</source>
        <translation>Rechercher dans %1</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>%1 free</source>
        <translation>%1 disponibles</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 élément</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 éléments</translation>
    </message>
    <message>
        <source>%1 selected</source>
        <translation>%1 sélectionné(s)</translation>
    </message>
</context>
<context>
    <name>SubfolderMenu</name>
    <message>
        <source>No subfolders</source>
        <translation>Aucun sous-dossier</translation>
    </message>
</context>
<context>
    <name>QuitProgressWindow</name>
    <message>
        <source>Stopping a Transfer</source>
        <translation>Arrêt d’un transfert</translation>
    </message>
    <message>
        <source>“%1” was cancelled. Tavelin Explorer is taking back what it copied so far and quits when that is done.</source>
        <translation>« %1 » a été annulé. Tavelin Explorer reprend ce qui a déjà été copié et quitte une fois que c’est fait.</translation>
    </message>
    <message>
        <source>Quitting now leaves the rest under hidden names; the next start removes it.</source>
        <translation>Quitter maintenant laisse le reste sous des noms masqués ; le prochain lancement le supprime.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Quitter maintenant</translation>
    </message>
    <message>
        <source>Finishing a Transfer</source>
        <translation>Fin d’un transfert</translation>
    </message>
    <message>
        <source>Stopping it takes back what it copied so far.</source>
        <translation>L’arrêter reprend ce qui a déjà été copié.</translation>
    </message>
    <message>
        <source>Stop and Quit</source>
        <translation>Arrêter et quitter</translation>
    </message>
    <message>
        <source>%1 goes on; Tavelin Explorer quits once it is done.</source>
        <translation>%1 continue ; Tavelin Explorer quitte une fois que c’est fait.</translation>
    </message>
    <message>
        <source>A Transfer Failed</source>
        <translation>Un transfert a échoué</translation>
    </message>
    <message>
        <source>Transfers Failed</source>
        <translation>Des transferts ont échoué</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>TransferJobLine</name>
    <message>
        <source>Waiting in queue</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Calculating…</source>
        <translation>Calcul…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Cancel transfer</source>
        <translation>Annuler le transfert</translation>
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
        <source>Resume transfer</source>
        <translation>Reprendre le transfert</translation>
    </message>
    <message>
        <source>Pause transfer</source>
        <translation>Suspendre le transfert</translation>
    </message>
</context>
<context>
    <name>TransfersBar</name>
    <message>
        <source>TRANSFERS</source>
        <translation>TRANSFERTS</translation>
    </message>
    <message>
        <source>Nothing copied or moved yet</source>
        <translation>Rien n’a encore été copié ni déplacé</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Hide transfers</source>
        <translation>Masquer les transferts</translation>
    </message>
    <message>
        <source>Show transfers</source>
        <translation>Afficher les transferts</translation>
    </message>
</context>
<context>
    <name>TagSwatches</name>
    <message>
        <source>Tags: %1</source>
        <translation>Tags : %1</translation>
    </message>
</context>
<context>
    <name>SidebarView</name>
    <message>
        <source>Recents</source>
        <translation>Récents</translation>
    </message>
    <message>
        <source>Quick Access</source>
        <translation>Accès rapide</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>This Mac</source>
        <translation>Ce Mac</translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation>Cet ordinateur</translation>
    </message>
    <message>
        <source>iCloud Drive</source>
        <translation>iCloud Drive</translation>
    </message>
    <message>
        <source>Pinned to Quick Access</source>
        <translation>Épinglé dans Accès rapide</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Éjecter</translation>
    </message>
</context>
<context>
    <name>FolderTreeNode</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Open in New Tab</source>
        <translation>Ouvrir dans un nouvel onglet</translation>
    </message>
    <message>
        <source>Unpin from Quick Access</source>
        <translation>Détacher d’Accès rapide</translation>
    </message>
    <message>
        <source>Pin to Quick Access</source>
        <translation>Épingler dans Accès rapide</translation>
    </message>
    <message>
        <source>Copy as Path</source>
        <translation>Copier le chemin</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Open in Terminal</source>
        <translation>Ouvrir dans le Terminal</translation>
    </message>
    <message>
        <source>Disk Usage…</source>
        <translation>Utilisation du disque…</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Éjecter</translation>
    </message>
    <message>
        <source>Could not eject “%1”. It might be in use by another application.</source>
        <translation>Impossible d’éjecter « %1 ». Il est peut-être utilisé par une autre application.</translation>
    </message>
</context>
<context>
    <name>DiskUsageView</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Show in Tavelin Explorer</source>
        <translation>Afficher dans Tavelin Explorer</translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation>Utilisation du disque</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Calculating…</source>
        <translation>Calcul…</translation>
    </message>
    <message>
        <source>This folder is empty.</source>
        <translation>Ce dossier est vide.</translation>
    </message>
    <message>
        <source>Double-click a folder, or click ›, to see what is inside.</source>
        <translation>Double-cliquez sur un dossier, ou cliquez sur ›, pour voir son contenu.</translation>
    </message>
    <message>
        <source>See what is inside</source>
        <translation>Voir le contenu</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>FileBasketButton</name>
    <message>
        <source>File Basket: drop files here to collect them</source>
        <translation>Panier de fichiers : déposez des fichiers ici pour les rassembler</translation>
    </message>
    <message>
        <source>File Basket</source>
        <translation>Panier de fichiers</translation>
    </message>
</context>
<context>
    <name>FileBasketPopover</name>
    <message>
        <source>Remove from File Basket</source>
        <translation>Retirer du panier de fichiers</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>File Basket</source>
        <translation>Panier de fichiers</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vider</translation>
    </message>
    <message>
        <source>File Basket is empty</source>
        <translation>Le panier de fichiers est vide</translation>
    </message>
    <message>
        <source>Drag files here, or right-click files and choose “Add to File Basket”.</source>
        <translation>Faites glisser des fichiers ici, ou faites un clic droit sur des fichiers et choisissez « Ajouter au panier de fichiers ».</translation>
    </message>
    <message>
        <source>Move Here</source>
        <translation>Déplacer ici</translation>
    </message>
    <message>
        <source>Copy Here</source>
        <translation>Copier ici</translation>
    </message>
    <message>
        <source>Batch Rename…</source>
        <translation>Renommer par lot…</translation>
    </message>
    <message>
        <source>ZIP</source>
        <translation>ZIP</translation>
    </message>
    <message>
        <source>%1 item%2</source>
        <translation>%1 élément%2</translation>
    </message>
    <message>
        <source>Target: %1</source>
        <translation>Destination : %1</translation>
    </message>
</context>
<context>
    <name>HashCheckView</name>
    <message>
        <source>Compare file fingerprints</source>
        <translation>Comparer les empreintes de fichiers</translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation>Algorithme</translation>
    </message>
    <message>
        <source>Calculating…</source>
        <translation>Calcul…</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Expected checksum (paste to compare)</source>
        <translation>Somme de contrôle attendue (collez-la pour comparer)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Identical files: the fingerprints match</source>
        <translation>Fichiers identiques : les empreintes correspondent</translation>
    </message>
    <message>
        <source>Different files: the fingerprints don&apos;t match</source>
        <translation>Fichiers différents : les empreintes ne correspondent pas</translation>
    </message>
</context>
<context>
    <name>MultiRenameView</name>
    <message>
        <source>New base name</source>
        <translation>Nouveau nom de base</translation>
    </message>
    <message>
        <source>(keep current name)</source>
        <translation>(garder le nom actuel)</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Remplacer par</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Préfixe</translation>
    </message>
    <message>
        <source>Suffix</source>
        <translation>Suffixe</translation>
    </message>
    <message>
        <source>Add a counter</source>
        <translation>Ajouter un compteur</translation>
    </message>
    <message>
        <source>Start: </source>
        <translation>Début : </translation>
    </message>
    <message>
        <source>Digits: </source>
        <translation>Chiffres : </translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Séparateur</translation>
    </message>
    <message>
        <source>Keep extension</source>
        <translation>Garder l’extension</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
</context>
<context>
    <name>ItemFlags</name>
    <message>
        <source>Names that begin with a dot are always hidden.</source>
        <translation>Les noms qui commencent par un point sont toujours masqués.</translation>
    </message>
</context>
<context>
    <name>PropertiesView</name>
    <message>
        <source>Calculating…</source>
        <translation>Calcul…</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 octets)</translation>
    </message>
    <message>
        <source>%1 file%2, %3 folder%4</source>
        <translation>%1 fichier%2, %3 dossier%4</translation>
    </message>
    <message>
        <source>File folder</source>
        <translation>Dossier de fichiers</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 éléments</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>Copier le chemin</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Emplacement</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Size on disk</source>
        <translation>Taille sur le disque</translation>
    </message>
    <message>
        <source>Contains</source>
        <translation>Contenu</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Créé</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Modifié</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>Dernier accès</translation>
    </message>
    <message>
        <source>Opens with</source>
        <translation>S’ouvre avec</translation>
    </message>
    <message>
        <source>No app</source>
        <translation>Aucune app</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>Attributs</translation>
    </message>
    <message>
        <source>Read-only (locked)</source>
        <translation>Lecture seule (verrouillé)</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Masqué</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Could not change “%1”: %2</source>
        <translation>Impossible de modifier « %1 » : %2</translation>
    </message>
</context>
<context>
    <name>WindowSheets</name>
    <message>
        <source>Permanently delete “%1”?</source>
        <translation>Supprimer définitivement « %1 » ?</translation>
    </message>
    <message>
        <source>Permanently delete %1 items?</source>
        <translation>Supprimer définitivement %1 éléments ?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>New File</source>
        <translation>Nouveau fichier</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Type a name with its extension, for example notes.yaml or index.css.</source>
        <translation>Tapez un nom avec son extension, par exemple notes.yaml ou index.css.</translation>
    </message>
    <message>
        <source>This can&apos;t be undone: the items will not go to the Trash.</source>
        <translation>Cette action est irréversible : les éléments n’iront pas à la Corbeille.</translation>
    </message>
    <message>
        <source>Delete Permanently</source>
        <translation>Supprimer définitivement</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Une erreur s’est produite</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SnapshotView</name>
    <message>
        <source>Pick a folder</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Fréquence</translation>
    </message>
    <message>
        <source>Backing up…</source>
        <translation>Sauvegarde…</translation>
    </message>
    <message>
        <source>Snapshot Now</source>
        <translation>Instantané maintenant</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Show Snapshots</source>
        <translation>Afficher les instantanés</translation>
    </message>
    <message>
        <source>Open Latest Snapshot</source>
        <translation>Ouvrir le dernier instantané</translation>
    </message>
    <message>
        <source>Delete Rule</source>
        <translation>Supprimer la règle</translation>
    </message>
    <message>
        <source>Folder Snapshots</source>
        <translation>Instantanés de dossiers</translation>
    </message>
    <message>
        <source>Each snapshot is an independent copy of the folder, saved with the date in its name. Scheduled snapshots run while Tavelin Explorer is open; missed ones are caught up at launch.</source>
        <translation>Chaque instantané est une copie indépendante du dossier, enregistrée avec la date dans son nom. Les instantanés programmés s’exécutent tant que Tavelin Explorer est ouvert ; ceux qui ont été manqués sont rattrapés au lancement.</translation>
    </message>
    <message>
        <source>New snapshot rule</source>
        <translation>Nouvelle règle d’instantané</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Pick the folder to back up</source>
        <translation>Choisissez le dossier à sauvegarder</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>Enregistrer dans</translation>
    </message>
    <message>
        <source>Pick where backups are stored</source>
        <translation>Choisissez où stocker les sauvegardes</translation>
    </message>
    <message>
        <source>Add Rule</source>
        <translation>Ajouter la règle</translation>
    </message>
    <message>
        <source>Add &amp; Snapshot Now</source>
        <translation>Ajouter et prendre un instantané</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>Règles</translation>
    </message>
    <message>
        <source>No snapshot rules yet.</source>
        <translation>Aucune règle d’instantané pour l’instant.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Manual only</source>
        <translation>Manuellement uniquement</translation>
    </message>
    <message>
        <source>Every hour</source>
        <translation>Toutes les heures</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Tous les jours</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>Toutes les semaines</translation>
    </message>
    <message>
        <source>Keep all snapshots</source>
        <translation>Garder tous les instantanés</translation>
    </message>
    <message>
        <source>Keep last %1</source>
        <translation>Garder les %1 derniers</translation>
    </message>
    <message>
        <source>Never run</source>
        <translation>Jamais exécutée</translation>
    </message>
    <message>
        <source>Last: %1</source>
        <translation>Dernière : %1</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 à %2</translation>
    </message>
    <message>
        <source>1 snapshot</source>
        <translation>1 instantané</translation>
    </message>
    <message>
        <source>%1 snapshots</source>
        <translation>%1 instantanés</translation>
    </message>
</context>
<context>
    <name>ActionLabel</name>
    <message>
        <source>Trash (left)</source>
        <translation>Corbeille (gauche)</translation>
    </message>
    <message>
        <source>Trash (right)</source>
        <translation>Corbeille (droite)</translation>
    </message>
    <message>
        <source>Replace on right</source>
        <translation>Remplacer à droite</translation>
    </message>
    <message>
        <source>Replace on left</source>
        <translation>Remplacer à gauche</translation>
    </message>
    <message>
        <source>Copy to right</source>
        <translation>Copier à droite</translation>
    </message>
    <message>
        <source>Copy to left</source>
        <translation>Copier à gauche</translation>
    </message>
</context>
<context>
    <name>SyncPreviewView</name>
    <message>
        <source>Sync Preview</source>
        <translation>Aperçu de la synchronisation</translation>
    </message>
    <message>
        <source>Left: </source>
        <translation>Gauche : </translation>
    </message>
    <message>
        <source>Right: </source>
        <translation>Droite : </translation>
    </message>
    <message>
        <source>Only rows shown by the filters are synced. Replaced or removed files go to the Trash, nothing is deleted permanently.</source>
        <translation>Seules les lignes affichées par les filtres sont synchronisées. Les fichiers remplacés ou supprimés vont à la Corbeille, rien n’est supprimé définitivement.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>%1 copy</source>
        <translation>%1 copie</translation>
    </message>
    <message>
        <source>%1 copies</source>
        <translation>%1 copies</translation>
    </message>
    <message>
        <source>%1 to Trash</source>
        <translation>%1 à la Corbeille</translation>
    </message>
</context>
<context>
    <name>FolderMirrorView</name>
    <message>
        <source>No folder</source>
        <translation>Aucun dossier</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>%1 folder</source>
        <translation>Dossier %1</translation>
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
        <source>Swap left and right</source>
        <translation>Échanger gauche et droite</translation>
    </message>
    <message>
        <source>Compare contents (SHA-256, slower)</source>
        <translation>Comparer le contenu (SHA-256, plus lent)</translation>
    </message>
    <message>
        <source>Include hidden files</source>
        <translation>Inclure les fichiers masqués</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Comparer</translation>
    </message>
    <message>
        <source>Sync mode</source>
        <translation>Mode de synchronisation</translation>
    </message>
    <message>
        <source>Filter by name</source>
        <translation>Filtrer par nom</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Sync These Folders…</source>
        <translation>Synchroniser ces dossiers…</translation>
    </message>
    <message>
        <source>Identical</source>
        <translation>Identiques</translation>
    </message>
    <message>
        <source>Only on left</source>
        <translation>Seulement à gauche</translation>
    </message>
    <message>
        <source>Only on right</source>
        <translation>Seulement à droite</translation>
    </message>
    <message>
        <source>Newer on left</source>
        <translation>Plus récent à gauche</translation>
    </message>
    <message>
        <source>Newer on right</source>
        <translation>Plus récent à droite</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>Conflits</translation>
    </message>
    <message>
        <source>Mirror left → right</source>
        <translation>Miroir gauche → droite</translation>
    </message>
    <message>
        <source>Mirror right → left</source>
        <translation>Miroir droite → gauche</translation>
    </message>
    <message>
        <source>Two-way</source>
        <translation>Bidirectionnel</translation>
    </message>
    <message>
        <source>Right becomes identical to left. Extra items on the right go to the Trash.</source>
        <translation>La droite devient identique à la gauche. Les éléments en trop à droite vont à la Corbeille.</translation>
    </message>
    <message>
        <source>Left becomes identical to right. Extra items on the left go to the Trash.</source>
        <translation>La gauche devient identique à la droite. Les éléments en trop à gauche vont à la Corbeille.</translation>
    </message>
    <message>
        <source>Each side gets what it is missing; the newer file wins. Conflicts need a manual choice.</source>
        <translation>Chaque côté reçoit ce qui lui manque ; le fichier le plus récent l’emporte. Les conflits demandent un choix manuel.</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Keep left</source>
        <translation>Garder la gauche</translation>
    </message>
    <message>
        <source>Keep right</source>
        <translation>Garder la droite</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>absent</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Compare Folders</source>
        <translation>Comparer des dossiers</translation>
    </message>
    <message>
        <source>Folder Sync</source>
        <translation>Synchronisation de dossiers</translation>
    </message>
    <message>
        <source>Scanning… %1 items</source>
        <translation>Analyse… %1 éléments</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Chemin</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Planned action</source>
        <translation>Action prévue</translation>
    </message>
    <message>
        <source>Nothing to copy: both folders already match</source>
        <translation>Rien à copier : les deux dossiers sont déjà identiques</translation>
    </message>
    <message>
        <source>Nothing here matches your search</source>
        <translation>Rien ne correspond à votre recherche</translation>
    </message>
    <message>
        <source>Pick a folder on each side, then click Compare</source>
        <translation>Choisissez un dossier de chaque côté, puis cliquez sur Comparer</translation>
    </message>
    <message>
        <source>Syncing… %1/%2</source>
        <translation>Synchronisation… %1/%2</translation>
    </message>
    <message>
        <source>%1 unreadable folder(s) skipped</source>
        <translation>%1 dossier(s) illisible(s) ignoré(s)</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>Illisible</translation>
    </message>
    <message>
        <source>Unreadable: left alone</source>
        <translation>Illisible : laissé tel quel</translation>
    </message>
    <message>
        <source>Sync (%1)…</source>
        <translation>Synchroniser (%1)…</translation>
    </message>
</context>
<context>
    <name>AppCommands</name>
    <message>
        <source>Settings…</source>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Présentation</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Aller</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>New Window</source>
        <translation>Nouvelle fenêtre</translation>
    </message>
    <message>
        <source>New Tab</source>
        <translation>Nouvel onglet</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>New Text Document</source>
        <translation>Nouveau document texte</translation>
    </message>
    <message>
        <source>Open  (Enter)</source>
        <translation>Ouvrir  (Entrée)</translation>
    </message>
    <message>
        <source>Quick Look  (Space)</source>
        <translation>Coup d’œil  (Espace)</translation>
    </message>
    <message>
        <source>Properties  (Alt+Enter)</source>
        <translation>Propriétés  (Alt+Entrée)</translation>
    </message>
    <message>
        <source>Close Tab  (Ctrl+W)</source>
        <translation>Fermer l’onglet  (Ctrl+W)</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fermer la fenêtre</translation>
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
        <source>Undo %1</source>
        <translation>Annuler %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir %1</translation>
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
        <source>Select None</source>
        <translation>Ne rien sélectionner</translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation>Inverser la sélection</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Delete  (Del)</source>
        <translation>Supprimer  (Suppr)</translation>
    </message>
    <message>
        <source>Delete Permanently…  (Shift+Del)</source>
        <translation>Supprimer définitivement…  (Maj+Suppr)</translation>
    </message>
    <message>
        <source>Copy as Path</source>
        <translation>Copier le chemin</translation>
    </message>
    <message>
        <source>Copy to Other Pane</source>
        <translation>Copier vers l’autre volet</translation>
    </message>
    <message>
        <source>Move to Other Pane</source>
        <translation>Déplacer vers l’autre volet</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Icônes</translation>
    </message>
    <message>
        <source>Bigger Icons</source>
        <translation>Icônes plus grandes</translation>
    </message>
    <message>
        <source>Smaller Icons</source>
        <translation>Icônes plus petites</translation>
    </message>
    <message>
        <source>Show Hidden Items</source>
        <translation>Afficher les éléments masqués</translation>
    </message>
    <message>
        <source>Hide Hidden Items</source>
        <translation>Masquer les éléments masqués</translation>
    </message>
    <message>
        <source>Navigation Pane</source>
        <translation>Volet de navigation</translation>
    </message>
    <message>
        <source>Details Pane</source>
        <translation>Volet des détails</translation>
    </message>
    <message>
        <source>Dual Pane</source>
        <translation>Double volet</translation>
    </message>
    <message>
        <source>Other Pane (Tab)</source>
        <translation>Autre volet (Tab)</translation>
    </message>
    <message>
        <source>Next Tab</source>
        <translation>Onglet suivant</translation>
    </message>
    <message>
        <source>Previous Tab</source>
        <translation>Onglet précédent</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Search  (F3)</source>
        <translation>Rechercher  (F3)</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Back  (Backspace or Alt+Left)</source>
        <translation>Précédent  (Retour arrière ou Alt+Gauche)</translation>
    </message>
    <message>
        <source>Forward  (Alt+Right)</source>
        <translation>Suivant  (Alt+Droite)</translation>
    </message>
    <message>
        <source>Up  (Alt+Up)</source>
        <translation>Dossier parent  (Alt+Haut)</translation>
    </message>
    <message>
        <source>Recents</source>
        <translation>Récents</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Address Bar</source>
        <translation>Barre d’adresse</translation>
    </message>
    <message>
        <source>Go to Folder…</source>
        <translation>Aller au dossier…</translation>
    </message>
    <message>
        <source>Compare Folders…</source>
        <translation>Comparer des dossiers…</translation>
    </message>
    <message>
        <source>Folder Sync…</source>
        <translation>Synchroniser des dossiers…</translation>
    </message>
    <message>
        <source>Folder Snapshots…</source>
        <translation>Instantanés de dossiers…</translation>
    </message>
    <message>
        <source>Disk Usage…</source>
        <translation>Utilisation du disque…</translation>
    </message>
    <message>
        <source>Add to File Basket</source>
        <translation>Ajouter au panier de fichiers</translation>
    </message>
    <message>
        <source>Batch Rename…</source>
        <translation>Renommer par lot…</translation>
    </message>
    <message>
        <source>Check File Fingerprints…</source>
        <translation>Vérifier les empreintes des fichiers…</translation>
    </message>
    <message>
        <source>Compress to ZIP File</source>
        <translation>Compresser en fichier ZIP</translation>
    </message>
    <message>
        <source>Extract Here</source>
        <translation>Extraire ici</translation>
    </message>
    <message>
        <source>Create Shortcut</source>
        <translation>Créer un raccourci</translation>
    </message>
    <message>
        <source>Pin or unpin in Quick Access</source>
        <translation>Épingler ou détacher dans l’Accès rapide</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Open in Terminal</source>
        <translation>Ouvrir dans le Terminal</translation>
    </message>
</context>
</TS>
