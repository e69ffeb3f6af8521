;; The sample session on samples/sample.dxf: the survey points, the closed
;; boundaries with the labels inside them, prompts answered from this script
;; (the lines that begin with ">"), a new label, and the module when it is
;; loaded. bash scripts/main.sh runs it.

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

(if (member "geoatt.arx" (arx))
  (progn
    (princ "The module geoatt.arx is loaded.")
    ;; Operation 21: is the feature TREE defined in a template that does not exist?
    (kf:gis_smart_prompting 21 "/nonexistent/template.mdb" "TREE"))
  (princ "The module geoatt.arx is not loaded (it is not built yet)."))
(princ)
