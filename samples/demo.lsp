;; The sample session on samples/sample.dxf: the survey points, the closed
;; boundaries with the labels inside them, prompts answered from this script
;; (the lines that begin with ">"), a new label, and the module when it is
;; loaded, its dialogs answered by samples/demo-dialogs.txt. bash scripts/main.sh
;; runs it.

;; ---- survey points: inserts of the point block TAVPNO1 -------------------

;; The value of an insert's attribute `tag`, or nil.
(defun attribute-value (insert tag / next value)
  (setq next (entnext insert))
  (while (and next (= (cdr (assoc 0 (entget next))) "ATTRIB"))
    (if (= (cdr (assoc 2 (entget next))) tag)
      (setq value (cdr (assoc 1 (entget next)))))
    (setq next (entnext next)))
  value)

(defun show-points (/ points i insert at)
  (setq points (ssget "X" '((0 . "INSERT") (2 . "TAVPNO1")))
        i 0)
  (princ (strcat "Survey points: " (itoa (sslength points))))
  (repeat (sslength points)
    (setq insert (ssname points i)
          at (cdr (assoc 10 (entget insert)))
          i (1+ i))
    (princ (strcat "\n  PT# " (attribute-value insert "PT#")
                   "  N " (rtos (cadr at) 2 3)
                   "  E " (rtos (car at) 2 3)
                   "  Z " (rtos (caddr at) 2 3))))
  (princ))
(show-points)

;; ---- closed boundaries and the labels inside them -------------------------

(defun vertices (ed / corners)
  (foreach group ed
    (if (= (car group) 10) (setq corners (cons (cdr group) corners))))
  (reverse corners))

;; The area of a polygon by the shoelace formula.
(defun polygon-area (corners / sum previous)
  (setq sum 0.0 previous (last corners))
  (foreach corner corners
    (setq sum (+ sum (- (* (car previous) (cadr corner)) (* (car corner) (cadr previous))))
          previous corner))
  (abs (/ sum 2.0)))

;; True when the point lies inside the polygon (crossings of a ray to +x).
(defun inside-p (point corners / inside previous x y)
  (setq x (car point) y (cadr point) previous (last corners))
  (foreach corner corners
    (if (and (not (eq (> (cadr corner) y) (> (cadr previous) y)))
             (< x (+ (car corner)
                     (/ (* (- (car previous) (car corner)) (- y (cadr corner)))
                        (- (cadr previous) (cadr corner))))))
      (setq inside (not inside)))
    (setq previous corner))
  inside)

(defun labels-inside (corners / texts i text found)
  (setq texts (ssget "X" '((0 . "TEXT") (8 . "LABELS"))) i 0)
  (repeat (sslength texts)
    (setq text (entget (ssname texts i)) i (1+ i))
    (if (inside-p (cdr (assoc 10 text)) corners)
      (setq found (cons (cdr (assoc 1 text)) found))))
  (reverse found))

(defun show-boundaries (/ boundaries i ed corners)
  (setq boundaries (ssget "X" '((0 . "LWPOLYLINE") (70 . 1))) i 0)
  (princ (strcat "Closed boundaries: " (itoa (sslength boundaries))))
  (repeat (sslength boundaries)
    (setq ed (entget (ssname boundaries i))
          corners (vertices ed)
          i (1+ i))
    (princ (strcat "\n  handle " (cdr (assoc 5 ed))
                   "  corners " (itoa (length corners))
                   "  area " (rtos (polygon-area corners) 2 2)
                   "  labels inside:"))
    (foreach label (labels-inside corners) (princ (strcat " " label))))
  (princ))
(show-boundaries)

;; ---- prompts, answered from the script -----------------------------------

(setq surveyor (getstring t "\nSurveyor's name: "))
> A. Surveyor
(initget "Yes No")
(setq answer (getkword "\nAdd a label with the name? [Yes/No]: "))
> y
(if (= answer "Yes")
  (entmake (list '(0 . "TEXT") '(8 . "LABELS") '(10 1000.0 5030.0 0.0) '(40 . 1.0)
                 (cons 1 (strcat "Surveyed by " surveyor)))))
(cdr (assoc 1 (entget (car (entsel "\nSelect the new label: ")))))
> L
(setq picked (ssget))
> ALL
(princ (strcat "Selected: " (itoa (sslength picked)) " objects"))
(princ)

;; ---- the module ------------------------------------------------------------
;; scripts/main.sh writes the sample databases into the build folder and names
;; them in GEOATT_SAMPLE_TEMPLATE (features MH, POLE and TREE), GEOATT_SAMPLE_OUTPUT
;; (their tables MANHOLES, POLES and TREES, empty) and GEOATT_SAMPLE_NEW_OUTPUT
;; (a file that is not there yet); GEOATT_MODULE_FOLDER is the folder of the
;; module and its companions (the capture module, the forms libraries).

(setq template (getenv "GEOATT_SAMPLE_TEMPLATE")
      output (getenv "GEOATT_SAMPLE_OUTPUT")
      new-output (getenv "GEOATT_SAMPLE_NEW_OUTPUT")
      module-folder (getenv "GEOATT_MODULE_FOLDER"))

(defun show (label value)
  (princ (strcat "\n" label ": "))
  (if (eq (type value) 'STR) (princ value) (prin1 value))
  (princ))

;; Operations 2 and 3: the template and output databases as GIS settings 1 and 2.
(defun show-settings (/ ret_string)
  (kf:gis_smart_prompting 2 1 template)
  (kf:gis_smart_prompting 2 2 output)
  (kf:gis_smart_prompting 3 1)
  (show "Template database setting" ret_string)
  (setq ret_string nil)
  (kf:gis_smart_prompting 3 2)
  (show "Output database setting" ret_string))

;; Operation 21: 1 defined, 0 not defined, -1 no such file.
(defun show-features ()
  (foreach feature '("MH" "tree" "POLE" "FENCE")
    (show (strcat "Feature " feature " in the template")
          (kf:gis_smart_prompting 21 template feature)))
  (show "Feature TREE in a missing template"
        (kf:gis_smart_prompting 21 "/nonexistent/template.mdb" "TREE")))

;; Operation 13: the closed polyline around a point, by its handle and label.
(defun show-polygon-pick (at / boundary)
  (setq boundary (kf:gis_smart_prompting 13 at))
  (show (strcat "Boundary at " (rtos (car at) 2 1) "," (rtos (cadr at) 2 1))
        (if boundary
          (strcat "handle " (cdr (assoc 5 (entget boundary)))
                  "  labels inside:" (apply 'strcat (mapcar '(lambda (label) (strcat " " label))
                                                           (labels-inside (vertices (entget boundary))))))
          "none")))

;; Operation 19: a manhole record appended to the output database.
(defun append-manhole ()
  (show "Record appended to MANHOLES"
        (kf:gis_smart_prompting 19 output
          1 "MANHOLES" "PT_ID" "1" "GIS_KEY" "MH" "MH_ID" "MH-101" "RIM_ELEV" "101.25"
                       "NORTHING" "5000.0" "EASTING" "1000.0" "MATERIAL" "BRICK" "DEPTH" "2.4")))

;; Operation 12: late-bound calls into a forms library: the forms that the
;; output database defines, and the manhole appended above shown in its form.
(defun show-forms (/ library)
  (setq library (strcat module-folder "formsx97.dll"))
  (show "Forms of the output database"
        (kf:gis_smart_prompting 12 library "formsx" "callfct" "getforms" output))
  (show "Manhole card"
        (kf:gis_smart_prompting 12 library "formsx" "callfct" "dispforms" (strcat output "|Manhole card"))))

;; The insert of the point block with point number `number`, or nil.
(defun point-numbered (number / points i found)
  (setq points (ssget "X" '((0 . "INSERT") (2 . "TAVPNO1"))) i 0)
  (repeat (sslength points)
    (if (= (attribute-value (ssname points i) "PT#") number) (setq found (ssname points i)))
    (setq i (1+ i)))
  found)

;; Operation 1 on point 3, a TREE: the output database new-output is created by
;; the call, the "GIS Smart Prompting" dialog is answered by samples/demo-dialogs.txt
;; (tavo --ui script:FILE), a picture taken by the capture module is attached
;; to the record as a JPEG, and the saved record's link is written on the point.
(defun prompt-tree (/ point at)
  (setq point (point-numbered "3")
        at (cdr (assoc 10 (entget point))))
  (show "Prompting point 3 (TREE)"
        (kf:gis_smart_prompting 1 module-folder template new-output "PT_ID" "3"
          (cadr at) (car at) (caddr at) point "TREE" 1 0.0 0.0 0.0 0.0 0.0 0.0 "TOTAL STATION"))
  (show "Output database created from LISP" (if (findfile new-output) "yes" "no"))
  (show "Link on point 3" (cdr (assoc -3 (entget point '("KGIS_GIS_2000"))))))

;; Operation 15: the template editor on the sample template. samples/demo-dialogs.txt
;; loads TREE, renames the prompt of its diameter and saves the feature over
;; its old definition as the editor closes.
(defun edit-tree-feature ()
  (show "Template editor" (kf:gis_smart_prompting 15)))
;; Operation 10: the point blocks, point 3 with the record that operation 1
;; saved, and the closed boundaries, as shapefile sets beside the sample
;; databases in the build folder.
(defun export-shapefiles (/ folder)
  (setq folder (substr new-output 1 (- (strlen new-output) (strlen "sample-new-output.mdb"))))
  (show "Point blocks exported"
        (kf:gis_smart_prompting 10 (strcat folder "sample-points") (ssget "X" '((0 . "INSERT") (2 . "TAVPNO1"))) 11))
  (show "Boundaries exported"
        (kf:gis_smart_prompting 10 (strcat folder "sample-boundaries") (ssget "X" '((0 . "LWPOLYLINE") (70 . 1))) 5))
  (show "Shapefiles written" (strcat folder "sample-points.shp and " folder "sample-boundaries.shp")))

(if (member "geoatt.arx" (arx))
  (progn
    (princ "The module geoatt.arx is loaded.")
    (show-settings)
    (show-features)
    (show-polygon-pick '(1010.0 5007.0))
    (show-polygon-pick '(1040.0 5010.0 0.0))
    (show-polygon-pick '(1060.0 5030.0))
    (append-manhole)
    (show-forms)
    (prompt-tree)
    (edit-tree-feature)
    (export-shapefiles))
  (princ "The module geoatt.arx is not loaded (it is not built yet)."))

;; ---- drawing links: operations 4 and 8 ---------------------------------------
;; Links from blocks offer the output tables that bear the name of a feature
;; of the template, so the template gets a feature MANHOLES (operation 19
;; appends its field row). Operation 4 then links the manholes picked, points 1
;; and 2, in bulk; "Create GIS Links" opens on the choice it remembers
;; (setting 15, written here by operation 2: block TAVPNO1, first key PT#,
;; table MANHOLES). Only manhole 1 has a record in MANHOLES (appended above),
;; so only it is linked. Operation 8 audits the links of the whole drawing and
;; shows point 3's, whose feature TREE has no table of that name in its output
;; database ("Audit GIS Links from Current Drawing", passed by).

(defun prepare-manhole-links ()
  (show "Feature MANHOLES added to the template"
        (kf:gis_smart_prompting 19 template
          1 "KGIS_SMART_PROMPTING" "GIS_NAME" "MANHOLES" "FIELD_NAME" "~MH_ID" "FIELD_PROMPT" "Manhole number"))
  (kf:gis_smart_prompting 2 15 "TAVPNO1|PT#|2MANHOLES"))

;; The operation on the objects picked; without the module the same answer
;; goes to a plain selection.
(defun link-operation (operation)
  (if (member "geoatt.arx" (arx))
    (kf:gis_smart_prompting operation)
    (ssget)))

(defun show-link (number / point)
  (setq point (point-numbered number))
  (show (strcat "Link on point " number) (cdr (assoc -3 (entget point '("KGIS_GIS_2000"))))))

(if (member "geoatt.arx" (arx)) (prepare-manhole-links))
(link-operation 4)
> 38 3C
(link-operation 8)
> ALL
(if (member "geoatt.arx" (arx)) (foreach number '("1" "2") (show-link number)))
(princ)

;; ---- title blocks: operation 6 -----------------------------------------------
;; The sample's title block TITLE_A3 is linked to the table SHEETS of the
;; output database: each attribute takes the field of its name from the sheet
;; whose DWG_NO the block holds (DWG_NO itself too, which lets the dialog
;; preselect it as the key). The links go into the block-links file
;; kgisblk.ini of the user folder (the lines that operation 5 saves); then
;; operation 6 runs on the whole drawing. samples/demo-dialogs.txt picks the
;; block, keeps the key from its DWG_NO attribute, asks for the preview and
;; confirms it.

(defun link-title-block (/ file)
  (setq file (open (strcat usrdir$ "kgisblk.ini") "w"))
  (foreach tag '("DWG_NO" "TITLE" "SURVEYOR" "SCALE" "CLIENT")
    (write-line (strcat "TITLE_A3|" tag "|DWG_NO|SHEETS|" tag "|" output) file))
  (close file))

(defun show-title-block (/ insert)
  (setq insert (ssname (ssget "X" '((0 . "INSERT") (2 . "TITLE_A3"))) 0))
  (foreach tag '("DWG_NO" "TITLE" "SURVEYOR" "SCALE" "CLIENT")
    (show (strcat "Title block " tag) (attribute-value insert tag))))

(if (member "geoatt.arx" (arx)) (link-title-block))
(link-operation 6)
> ALL
(if (member "geoatt.arx" (arx)) (show-title-block))
(princ)
